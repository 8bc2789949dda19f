#include "InfoWindow/InfoWindowFactory.h"

#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowEvents.h"

#include <QPointer>

namespace tarrowin {

namespace {

// A thin reference to one new Info window. The window keeps itself alive once shown, so dropping the handle
// leaves it alone.
class Handle : public InfoWindowHandle {
public:
    explicit Handle(InfoWindow* window) : m_window(window) {}

    void initialize(const std::vector<Path>& paths) override {
        if (m_window) {
            m_window->core()->send(Initialized(paths));
        }
    }

    void show() override {
        if (m_window) {
            m_window->showWindow();
        }
    }

private:
    QPointer<InfoWindow> m_window;
};

} // namespace

std::unique_ptr<InfoWindowHandle> InfoWindowFactory::makeInfoWindow() {
    return std::make_unique<Handle>(new InfoWindow());
}

void InfoWindowFactory::registerService() { WindowServices::registerInfoWindow(std::make_shared<InfoWindowFactory>()); }

} // namespace tarrowin
