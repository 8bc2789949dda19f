#pragma once

#include "InfoWindow/InfoWindowState.h"
#include "Shell/WindowController.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class FileInfoWindow;
}

namespace tarrowin {

class BasicInfoController;
class ButtonBarController;
class FinderAttributesController;
class FlagAttributesController;
class InfoWindowToolbarController;
class PermissionsController;

// The controller of one Info window: it owns the window's store, wires the window's sections to it once the
// window has loaded, keeps itself alive through the application-wide store while open, and passes the
// renames announced there into its own store.
class InfoWindow : public WindowController {
    Q_OBJECT
public:
    InfoWindow();
    ~InfoWindow() override;

    // The window's store; events can be sent to it before the window is shown.
    const std::shared_ptr<InfoWindowStore>& core() const { return m_core; }

    BasicInfoController* basic() const { return m_basic; }
    ButtonBarController* buttons() const { return m_buttons; }
    FinderAttributesController* finder() const { return m_finder; }
    FlagAttributesController* flags() const { return m_flags; }
    InfoWindowToolbarController* toolbar() const { return m_toolbar; }
    PermissionsController* permissions() const { return m_permissions; }

protected:
    void windowDidLoad() override;
    void windowWillClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void orderFocus();
    void askBeforeClosing();
    void wireSections();
    void sizeToScreen();
    static void showTrashFailure(QWidget* window, const QString& name, const QString& reason);

    std::shared_ptr<InfoWindowStore> m_core;
    std::function<void()> m_globalObserverRelease;
    std::function<void()> m_trashFailureRelease;
    std::unique_ptr<Ui::FileInfoWindow> m_ui;
    QMainWindow* m_window = nullptr;
    // The sections, made with the window and wired to the store once it has loaded.
    BasicInfoController* m_basic = nullptr;
    ButtonBarController* m_buttons = nullptr;
    FinderAttributesController* m_finder = nullptr;
    FlagAttributesController* m_flags = nullptr;
    InfoWindowToolbarController* m_toolbar = nullptr;
    PermissionsController* m_permissions = nullptr;
};

} // namespace tarrowin
