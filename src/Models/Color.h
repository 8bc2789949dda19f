#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace tarrowin {

// A Finder label colour: its "#RRGGBB" text and the English name of the label it belongs to.
// Two colours are the same colour when their hex texts match, whatever they are called.
class Color {
public:
    Color(QString hex, QString name) : m_hex(std::move(hex)), m_name(std::move(name)) {}

    // "#" and six upper-case hexadecimal digits, red first.
    const QString& hex() const { return m_hex; }
    // Empty for the entry that stands for no label.
    const QString& name() const { return m_name; }

    bool operator==(const Color& other) const { return m_hex == other.m_hex; }

private:
    QString m_hex;
    QString m_name;
};

inline size_t qHash(const Color& color, size_t seed = 0) noexcept { return qHash(color.hex(), seed); }

} // namespace tarrowin

template <> struct std::hash<tarrowin::Color> {
    size_t operator()(const tarrowin::Color& color) const noexcept { return qHash(color); }
};
