#include "InfoWindow/InfoWindow.h"

#include "AppDelegate.h"
#include "ApplicationEvents.h"
#include "Components/LogBackend.h"
#include "InfoWindow/ButtonBarController.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "ui_FileInfoWindow.h"

namespace tarrowin {

InfoWindow::InfoWindow()
    : m_core(InfoWindowStore::create(InfoWindowState())), m_ui(std::make_unique<Ui::FileInfoWindow>())
{
    m_window = new QMainWindow();
    m_ui->setupUi(m_window);
    setWindow(m_window);
}

InfoWindow::~InfoWindow()
{
    if (m_globalObserverRelease) {
        m_globalObserverRelease();
    }
}

void InfoWindow::windowDidLoad()
{
    LOG_VERBOSE("entered");
    announceOpened();

    if (m_globalObserverRelease) {
        m_globalObserverRelease();
    }
    std::weak_ptr<InfoWindowStore> weakCore = m_core;
    if (auto* delegate = AppDelegate::shared()) {
        m_globalObserverRelease = delegate->reactor->attach([weakCore](const Event& event, const GlobalState&) {
            if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
                if (auto core = weakCore.lock()) {
                    core->send(ApplicationEvents::ItemsRenamed(renamed->renames));
                }
            }
        });
    }

    m_core->send(WindowLoaded(m_window));
    wireSections();
}

void InfoWindow::wireSections()
{
    ButtonBarController::Controls controls;
    controls.applyButton = m_ui->applyButton;
    controls.revertButton = m_ui->revertButton;
    controls.cancelButton = m_ui->cancelButton;
    controls.saveAndCloseButton = m_ui->saveAndCloseButton;
    controls.filePicker = m_ui->filePicker;
    controls.applyFailureLabel = m_ui->applyFailureLabel;
    m_buttons = new ButtonBarController(controls, this);
    connect(m_ui->cancelButton, &QPushButton::clicked, m_window, &QWidget::close);
    m_buttons->setReactor(m_core);
    m_core->subscribe(m_buttons, [buttons = m_buttons](const InfoWindowState& state) { buttons->update(state); });
}

void InfoWindow::windowWillClose()
{
    if (m_globalObserverRelease) {
        m_globalObserverRelease();
        m_globalObserverRelease = nullptr;
    }
}

} // namespace tarrowin
