/*
 * Keeps the list of open windows in step with the opened and closed events and answers questions
 * about it; other events change nothing.
 */
#include "Shell/GlobalState.h"

#include "Shell/ApplicationEvents.h"
#include "Components/Reporting.h"
#include "Shell/WindowController.h"

#include <algorithm>

namespace tarrowin {

void GlobalState::react(const Event& event) {
    if (const auto* opened = eventAs<ApplicationEvents::WindowOpened>(event)) {
        if (!opened->controller) {
            return;
        }
        // Reported before the duplicate check, so announcing a listed controller again is tracked
        // again but adds no second entry.
        Reporting::trackEvent(QStringLiteral("Window Opened"),
                              {{QStringLiteral("controller"), opened->controller->typeName()}});
        if (!contains(opened->controller.get())) {
            activeWindows.push_back(opened->controller);
        }
    } else if (const auto* closed = eventAs<ApplicationEvents::WindowClosed>(event)) {
        // Matches by address alone. Erasing drops this list's ownership, which may destroy the
        // controller.
        std::erase_if(activeWindows, [closed](const auto& kept) { return kept.get() == closed->controller; });
    }
}

bool GlobalState::contains(const WindowController* controller) const {
    return std::any_of(activeWindows.begin(), activeWindows.end(),
                       [controller](const auto& kept) { return kept.get() == controller; });
}

// Entries are dereferenced untested; react() turns null controllers away before adding.
bool GlobalState::containsType(const std::type_info& type) const {
    return std::any_of(activeWindows.begin(), activeWindows.end(),
                       [&type](const auto& kept) { return kept->dynamicType() == type; });
}

} // namespace tarrowin
