#pragma once

#include "Models/Color.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace tarrowin {

// A tag as the Finder shows it: a name, and the label colour when the tag has one.
class FinderTag {
public:
    explicit FinderTag(QString name, std::optional<Color> color = std::nullopt)
        : m_name(std::move(name)), m_color(std::move(color)) {}

    const QString& name() const { return m_name; }
    const std::optional<Color>& color() const { return m_color; }

    // A coloured tag differs from an uncoloured one of the same name.
    bool operator==(const FinderTag& other) const = default;

private:
    QString m_name;
    std::optional<Color> m_color;
};

// Feeds the name, then whether there is a colour, then the colour, so equal tags hash alike.
inline size_t qHash(const FinderTag& tag, size_t seed = 0) noexcept {
    if (const auto& color = tag.color()) {
        return qHashMulti(seed, tag.name(), 1, color->hex());
    }
    return qHashMulti(seed, tag.name(), 0);
}

} // namespace tarrowin

template <> struct std::hash<tarrowin::FinderTag> {
    size_t operator()(const tarrowin::FinderTag& tag) const noexcept { return qHash(tag); }
};
