#pragma once

#include "Shell/DropKeys.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tarrowin {

class Application;
class Path;

// What a drop on the application's icon at launch does with the dropped items.
class DropAction {
public:
    enum Case { info, list, rename, move, copy, group, alias, similar, ask };

    constexpr DropAction(Case value) : m_case(value) {}

    constexpr Case value() const { return m_case; }
    // The stored and logged name: "info", "list", ...
    QString rawValue() const;
    static std::optional<DropAction> fromRawValue(const QString& text);

    // Every case in declared order; a case's index is its tag.
    static const std::array<DropAction, 9>& allCases();
    static std::optional<DropAction> fromTag(int tag);

    // The built-in combination: a letter without modifiers, or command alone for `ask`.
    DropKeys defaultKey() const;
    // The built-in action for held keys: one letter with an empty (present) modifier set, or command alone.
    static std::optional<DropAction> defaultAction(const DropKeys& keys);

    // Runs the action's global command on the paths at the application-wide store; the actions without one
    // only log that they are unsupported.
    void execute(const Application& application, const std::vector<Path>& paths) const;

    friend constexpr bool operator==(DropAction, DropAction) = default;

private:
    Case m_case;
};

} // namespace tarrowin
