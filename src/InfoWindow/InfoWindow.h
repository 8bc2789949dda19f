#pragma once

#include "InfoWindow/InfoWindowState.h"
#include "WindowController.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class FileInfoWindow;
}

namespace tarrowin {

class ButtonBarController;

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

    ButtonBarController* buttons() const { return m_buttons; }

protected:
    void windowDidLoad() override;
    void windowWillClose() override;

private:
    void wireSections();

    std::shared_ptr<InfoWindowStore> m_core;
    std::function<void()> m_globalObserverRelease;
    std::unique_ptr<Ui::FileInfoWindow> m_ui;
    QMainWindow* m_window = nullptr;
    ButtonBarController* m_buttons = nullptr;
};

} // namespace tarrowin
