#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <typeinfo>

namespace tarrowin {

// Owns one top-level window of the application, the way every window of the system is run.
//
// Whatever creates a controller keeps no reference to it: the controller announces itself to the
// application-wide store once its window has loaded (`announceOpened`), the store holds it from then on, and the
// controller leaves the store when its window closes, however it closes (closed by the user or in code, hidden,
// a dialog ended, destroyed). Once the store lets it go it is deleted on the GUI thread with `deleteLater`,
// so never in the middle of its own call.
class WindowController : public QObject {
    Q_OBJECT
public:
    explicit WindowController(QObject* parent = nullptr);
    ~WindowController() override;

    // The window this controller runs; nullptr until the subclass has made it.
    QWidget* window() const { return m_window; }

    // Shows the window and makes it the key window, bringing it to the front.
    void showWindow();
    // Asks the window to close, as its close button does.
    void close();

    // The controller's type name without namespaces ("ListWindow", "AboutTarrowinWindow").
    QString typeName() const;
    const std::type_info& dynamicType() const { return typeid(*this); }

    // The controller that runs a window, or nullptr.
    static WindowController* of(const QWidget* window);

    // The handle through which the application-wide store keeps the controller alive; every handle of one
    // controller shares one owner. nullptr once the controller has been released.
    std::shared_ptr<WindowController> sharedHandle();

    bool isAnnounced() const { return m_announced; }
    // The store has let the controller go; it is about to be deleted.
    bool isReleased() const { return m_released; }

protected:
    // Takes ownership of the window (deleted with the controller) and watches it close.
    void setWindow(QWidget* window);

    // Runs once, the first time the window is shown; the place to announce the controller.
    virtual void windowDidLoad() {}
    // Runs windowDidLoad unless it has run already, for a window shown otherwise than by showWindow (a sheet).
    void loadWindow();
    // Runs when the window closes, just before the controller leaves the application-wide store.
    virtual void windowWillClose() {}

    // Sends `ApplicationEvents.windowOpened` with this controller to the application-wide store.
    void announceOpened();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowClosed();

    QPointer<QWidget> m_window;
    std::weak_ptr<WindowController> m_handle;
    bool m_released = false;
    bool m_loaded = false;
    bool m_announced = false;
    bool m_closing = false;
};

} // namespace tarrowin
