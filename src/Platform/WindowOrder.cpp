/*
 * Keeps a front-to-back list of windows by watching the application's events. One event filter,
 * made on first use and owned by the application object, moves a window to the head of the list
 * when it is activated or shown. Reading the order drops destroyed windows, passes over hidden
 * ones and appends visible windows not yet recorded.
 */
#include "Platform/WindowOrder.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace tarrowin {

namespace {

bool isOrderedWindow(const QWidget* widget) {
    if (!widget || !widget->isWindow()) {
        return false;
    }
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

class ActivationWatcher : public QObject {
public:
    explicit ActivationWatcher(QObject* parent) : QObject(parent) {}

    void moveToFront(QWidget* window) {
        // Taking out the old entry first keeps a window in the list once: with A, B, C, activating
        // C gives C, A, B.
        m_order.removeIf([window](const QPointer<QWidget>& kept) { return !kept || kept == window; });
        m_order.prepend(window);
    }

    QList<QWidget*> ordered() {
        m_order.removeIf([](const QPointer<QWidget>& kept) { return !kept; });
        QList<QWidget*> windows;
        for (const auto& window : m_order) {
            if (window->isVisible() && isOrderedWindow(window)) {
                windows.append(window);
            }
        }
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && isOrderedWindow(widget) && !windows.contains(widget)) {
                windows.append(widget);
            }
        }
        return windows;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) {
            // The filter sees events of objects that are not widgets too; the cast gives null for
            // those, which isOrderedWindow rejects.
            if (auto* widget = qobject_cast<QWidget*>(watched); isOrderedWindow(widget)) {
                moveToFront(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QWidget>> m_order;
};

ActivationWatcher* watcher() {
    static QPointer<ActivationWatcher> instance;
    // Before the application object exists this stays null, and a later call tries again.
    if (!instance && qApp) {
        instance = new ActivationWatcher(qApp);
        qApp->installEventFilter(instance);
    }
    return instance;
}

} // namespace

void WindowOrder::install() { watcher(); }

QList<QWidget*> WindowOrder::orderedWindows() {
    auto* order = watcher();
    return order ? order->ordered() : QList<QWidget*>{};
}

void WindowOrder::bringToFront(QWidget* window) {
    if (!window) {
        return;
    }
    window->show();
    // The headless platform of the tests cannot raise and says so on every call.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        window->raise();
    }
    window->activateWindow();
    if (auto* order = watcher()) {
        // Recorded directly as well, since a window already visible gets no new show event and the
        // desktop may refuse the activation.
        order->moveToFront(window);
    }
}

} // namespace tarrowin
