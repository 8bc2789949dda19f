#pragma once

#include <QList>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace tarrowin {

// A test on one value. A predicate never changes once made; joining predicates makes a new one that shares
// its parts, so one predicate may serve in several joined ones and be tested from many threads at once (the
// closures it wraps must allow that).
template <typename T> class Predicate {
public:
    using Matcher = std::function<bool(const T&)>;

    template <typename Function>
    requires std::is_invocable_r_v<bool, Function, const T&>
    explicit Predicate(Function matcher) : m_matcher(std::make_shared<const Matcher>(std::move(matcher))) {}

    bool test(const T& value) const { return (*m_matcher)(value); }

    // Passes when both pass; the right-hand test runs only when this one passes.
    Predicate andAlso(const Predicate& other) const {
        return Predicate(
            [left = m_matcher, right = other.m_matcher](const T& value) { return (*left)(value) && (*right)(value); });
    }
    template <typename Function>
    requires std::is_invocable_r_v<bool, Function, const T&> Predicate andAlso(Function other)
    const { return andAlso(Predicate(std::move(other))); }

    // Passes when either passes; the right-hand test runs only when this one fails.
    Predicate orElse(const Predicate& other) const {
        return Predicate(
            [left = m_matcher, right = other.m_matcher](const T& value) { return (*left)(value) || (*right)(value); });
    }
    template <typename Function>
    requires std::is_invocable_r_v<bool, Function, const T&> Predicate orElse(Function other)
    const { return orElse(Predicate(std::move(other))); }

    // Passes when this one passes and the other fails.
    Predicate andNot(const Predicate& other) const {
        return Predicate(
            [left = m_matcher, right = other.m_matcher](const T& value) { return (*left)(value) && !(*right)(value); });
    }

    static Predicate alwaysTrue() {
        return Predicate([](const T&) { return true; });
    }

    // Passes a text holding value, case-sensitively, canonically equivalent forms matching each other. An
    // empty value matches nothing.
    static Predicate contains(const QString& value) requires std::same_as<T, QString> {
        return Predicate([needle = value.normalized(QString::NormalizationForm_C)](const QString& text) {
            return !needle.isEmpty() && text.normalized(QString::NormalizationForm_C).contains(needle);
        });
    }

    // All must pass, tested in order up to the first that fails. An empty list passes everything; a list of
    // one gives that predicate.
    static Predicate matchAll(const QList<Predicate>& predicates) { return fold(predicates, &Predicate::andAlso); }

    // One must pass, tested in order up to the first that passes. An empty list passes everything too.
    static Predicate matchAny(const QList<Predicate>& predicates) { return fold(predicates, &Predicate::orElse); }

private:
    static Predicate fold(const QList<Predicate>& predicates, Predicate (Predicate::*join)(const Predicate&) const) {
        if (predicates.isEmpty()) {
            return alwaysTrue();
        }
        Predicate result = predicates.first();
        for (qsizetype index = 1; index < predicates.size(); ++index) {
            result = (result.*join)(predicates[index]);
        }
        return result;
    }

    std::shared_ptr<const Matcher> m_matcher;
};

} // namespace tarrowin
