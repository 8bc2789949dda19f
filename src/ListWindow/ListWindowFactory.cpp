#include "ListWindow/ListWindowFactory.h"

#include "Components/Concurrency.h"
#include "ListWindow/ListWindow.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/RemoveSelectedItems.h"
#include "ListWindow/SelectItemsToAdd.h"

#include <QPointer>

namespace tarrowin {

namespace {

// A thin reference to one List window. The window keeps itself alive once shown, so dropping the handle
// leaves it alone.
class Handle : public ListWindowHandle {
public:
    explicit Handle(ListWindow* window) : m_window(window) {}

    void addItems(const std::vector<Path>& items) override {
        if (!m_window) {
            return;
        }
        // The rows read the disk: they are made off the GUI thread and arrive in batches.
        Concurrency::runInBackground([core = m_window->core(), items] { core->send(ItemsAddedEvent(items)); });
    }

    void selectItemsToAdd() override {
        if (m_window) {
            m_window->core()->run(SelectItemsToAdd{});
        }
    }

    void removeSelectedItems() override {
        if (m_window) {
            m_window->core()->run(RemoveSelectedItems{false});
        }
    }

    void show() override {
        if (m_window) {
            m_window->showWindow();
        }
    }

private:
    QPointer<ListWindow> m_window;
};

} // namespace

std::unique_ptr<ListWindowHandle> ListWindowFactory::makeListWindow() {
    return std::make_unique<Handle>(new ListWindow());
}

std::unique_ptr<ListWindowHandle> ListWindowFactory::listWindowOf(QWidget* window) {
    auto* controller = qobject_cast<ListWindow*>(WindowController::of(window));
    return controller ? std::make_unique<Handle>(controller) : nullptr;
}

void ListWindowFactory::registerService() { WindowServices::registerListWindow(std::make_shared<ListWindowFactory>()); }

} // namespace tarrowin
