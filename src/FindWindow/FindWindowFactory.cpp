#include "FindWindow/FindWindowFactory.h"

#include "FindWindow/FindWindow.h"

#include <QPointer>

namespace tarrowin {

namespace {

// A thin reference to one new Find window, which keeps itself alive once shown.
class Handle : public WindowHandle {
public:
    explicit Handle(FindWindow* window) : m_window(window) {}

    void show() override {
        if (m_window) {
            m_window->showWindow();
        }
    }

private:
    QPointer<FindWindow> m_window;
};

} // namespace

std::unique_ptr<WindowHandle> FindWindowFactory::makeFindWindow() { return std::make_unique<Handle>(new FindWindow()); }

void FindWindowFactory::registerService() { WindowServices::registerFindWindow(std::make_shared<FindWindowFactory>()); }

} // namespace tarrowin
