#pragma once

#include <QString>

#include <optional>

namespace tarrowin {

class Application;

// What opens at launch when no files were dropped; stored as its text under "startupAction".
class StartupAction {
public:
    enum Case { none, newList, find };

    constexpr StartupAction(Case value) : m_case(value) {}

    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    // Exact, case-sensitive names only: "newlist" names nothing.
    static std::optional<StartupAction> fromRawValue(const QString& text);

    // Opens a new empty List window or a new Find window at the application-wide store; `none` opens nothing.
    void execute(const Application& application) const;

    friend constexpr bool operator==(StartupAction, StartupAction) = default;

private:
    Case m_case;
};

} // namespace tarrowin
