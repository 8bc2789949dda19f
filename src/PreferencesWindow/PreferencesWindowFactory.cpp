/*
 * Creates a new Preferences controller for each request and returns a handle that can show its
 * window.
 */
#include "PreferencesWindow/PreferencesWindowFactory.h"

#include "PreferencesWindow/PreferencesController.h"

#include <QPointer>

namespace tarrowin {

namespace {

class Handle : public WindowHandle {
public:
    explicit Handle(PreferencesController* window) : m_window(window) {}

    void show() override {
        if (m_window) {
            m_window->showWindow();
        }
    }

private:
    QPointer<PreferencesController> m_window;
};

} // namespace

std::unique_ptr<WindowHandle> PreferencesWindowFactory::makePreferencesWindow() {
    auto* controller = new PreferencesController();
    controller->announceCreated();
    // The handle does not own the controller. Once the controller is deleted the QPointer turns
    // null and show does nothing.
    return std::make_unique<Handle>(controller);
}

void PreferencesWindowFactory::registerService() {
    WindowServices::registerPreferencesWindow(std::make_shared<PreferencesWindowFactory>());
}

} // namespace tarrowin
