#include "Shell/WindowController.h"

#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "Platform/WindowOrder.h"

#include <QEvent>
#include <QVariant>

#include <cxxabi.h>

#include <cstdlib>

namespace tarrowin {

namespace {

constexpr const char* controllerProperty = "tarrowinWindowController";

QString demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString text = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return text;
}

} // namespace

WindowController::WindowController(QObject* parent) : QObject(parent) {}

WindowController::~WindowController() {
    // Normally the store let this controller go already. One deleted while the store still holds it leaves the
    // store now, so that nothing there points at it any more.
    const bool stillHeld = !m_released && !m_handle.expired();
    m_released = true;
    m_closing = true;
    if (stillHeld) {
        if (auto* delegate = AppDelegate::shared()) {
            delegate->reactor->send(ApplicationEvents::windowClosed(this));
        }
    }
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window.data();
    }
}

void WindowController::setWindow(QWidget* window) {
    if (m_window) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    if (!window) {
        return;
    }
    window->setProperty(controllerProperty, QVariant::fromValue<QObject*>(this));
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this] { windowClosed(); });
}

void WindowController::showWindow() {
    if (!m_window) {
        return;
    }
    loadWindow();
    if (!m_window) {
        return;
    }
    m_window->show();
    WindowOrder::bringToFront(m_window);
}

void WindowController::loadWindow() {
    if (!m_loaded) {
        m_loaded = true;
        windowDidLoad();
    }
}

void WindowController::close() {
    if (m_window) {
        m_window->close();
    }
}

QString WindowController::typeName() const {
    const QString name = demangled(typeid(*this).name());
    const auto separator = name.lastIndexOf(QStringLiteral("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

WindowController* WindowController::of(const QWidget* window) {
    if (!window) {
        return nullptr;
    }
    return qobject_cast<WindowController*>(window->property(controllerProperty).value<QObject*>());
}

std::shared_ptr<WindowController> WindowController::sharedHandle() {
    if (m_released) {
        return nullptr;
    }
    if (auto handle = m_handle.lock()) {
        return handle;
    }
    // The last owner may let go on any thread, and possibly while this controller is still running one of its
    // own functions (its window's close); deleting later on the controller's own thread covers both.
    std::shared_ptr<WindowController> handle(this, [guard = QPointer<WindowController>(this)](WindowController*) {
        if (guard && !guard->m_released) {
            guard->m_released = true;
            guard->deleteLater();
        }
    });
    m_handle = handle;
    return handle;
}

void WindowController::announceOpened() {
    m_announced = true;
    m_closing = false;
    if (auto* delegate = AppDelegate::shared()) {
        delegate->reactor->send(ApplicationEvents::windowOpened(this));
    }
}

bool WindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            windowClosed();
        } else if (event->type() == QEvent::Show && m_announced && m_closing) {
            // Shown again after it closed: it is open once more.
            announceOpened();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowController::windowClosed() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    windowWillClose();
    if (auto* delegate = AppDelegate::shared()) {
        delegate->reactor->send(ApplicationEvents::windowClosed(this));
    }
}

} // namespace tarrowin
