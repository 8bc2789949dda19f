#include "InfoWindow/InfoWindow.h"

#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "Components/LogBackend.h"
#include "InfoWindow/BasicInfoController.h"
#include "InfoWindow/ButtonBarController.h"
#include "InfoWindow/FinderAttributesController.h"
#include "InfoWindow/FlagAttributesController.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowToolbarController.h"
#include "InfoWindow/PendingChangesAlert.h"
#include "InfoWindow/PermissionsController.h"
#include "InfoWindow/SaveAndClose.h"
#include "InfoWindow/SectionHelpers.h"
#include "Components/Concurrency.h"
#include "Shell/ItemsTrashed.h"
#include "Utilities/Localizable.h"
#include "ui_FileInfoWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <QPointer>

namespace tarrowin {

InfoWindow::InfoWindow()
    : m_core(InfoWindowStore::create(InfoWindowState())), m_ui(std::make_unique<Ui::FileInfoWindow>()) {
    m_window = new QMainWindow();
    m_ui->setupUi(m_window);
    setWindow(m_window);

    ButtonBarController::Controls controls;
    controls.applyButton = m_ui->applyButton;
    controls.revertButton = m_ui->revertButton;
    controls.cancelButton = m_ui->cancelButton;
    controls.saveAndCloseButton = m_ui->saveAndCloseButton;
    controls.filePicker = m_ui->filePicker;
    controls.applyFailureLabel = m_ui->applyFailureLabel;
    m_buttons = new ButtonBarController(controls, this);
    // Cancel drops the edits by its name; the other ways to close ask about them first.
    connect(m_ui->cancelButton, &QPushButton::clicked, m_window, [this] {
        m_core->send(StateReset());
        m_window->close();
    });
    // Escape is the window's Cancel, asking as closing does while edits are pending.
    auto* escape = new QShortcut(QKeySequence::Cancel, m_window);
    connect(escape, &QShortcut::activated, m_window, &QWidget::close);
    m_window->installEventFilter(this);
    m_basic = new BasicInfoController(m_ui->basicInfoSection, this);
    m_finder = new FinderAttributesController(m_ui->finderAttributesSection, this);
    m_flags = new FlagAttributesController(m_ui->flagAttributesSection, this);
    m_toolbar = new InfoWindowToolbarController(m_window, this);
    m_permissions = new PermissionsController(m_ui->permissionsSection, this);
    alignCaptions(m_ui->sectionsContainer);
    orderFocus();
    // Tab into a section scrolled out of sight brings it into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_ui->sectionsContainer->isAncestorOf(now)) {
            m_ui->sectionsScrollArea->ensureWidgetVisible(now);
        }
    });
}

// Tab moves as the eye reads the window: the toolbar, each section from top to bottom, then the bottom bar. The
// sections' controls are made after the window's own, so without this Tab would leave the name field for the
// bottom bar.
void InfoWindow::orderFocus() {
    std::vector<QWidget*> chain;
    for (QAction* item : m_toolbar->toolbar()->actions()) {
        if (QWidget* button = m_toolbar->toolbar()->widgetForAction(item)) {
            chain.push_back(button);
        }
    }
    const std::vector<QWidget*> sections = focusChain(m_ui->sectionsContainer->layout());
    chain.insert(chain.end(), sections.begin(), sections.end());
    const std::vector<QWidget*> bottom = focusChain(m_ui->buttonBar->layout());
    chain.insert(chain.end(), bottom.begin(), bottom.end());
    for (std::size_t index = 1; index < chain.size(); ++index) {
        QWidget::setTabOrder(chain[index - 1], chain[index]);
    }
    // The window opens on what is most often changed, its item's name.
    m_basic->nameField()->setFocus(Qt::OtherFocusReason);
}

bool InfoWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && !m_core->currentState().changes.empty()) {
        event->ignore();
        askBeforeClosing();
        return true;
    }
    return WindowController::eventFilter(watched, event);
}

// The window stays open with its edits unless the user lets them go or they were all applied.
void InfoWindow::askBeforeClosing() {
    const auto shown = m_core->currentState().shownPath();
    if (!shown) {
        return;
    }
    const QPointer<InfoWindow> self = this;
    PendingChangesAlert::ask(m_window, InfoWindowState::nameOf(*shown), [self](PendingChangesAlert::Answer answer) {
        if (!self) {
            return;
        }
        switch (answer) {
        case PendingChangesAlert::Answer::apply:
            self->m_core->run(SaveAndClose(self->m_ui->cancelButton));
            break;
        case PendingChangesAlert::Answer::discard:
            self->m_ui->cancelButton->click();
            break;
        case PendingChangesAlert::Answer::keep:
            break;
        }
    });
}

// Wide enough for every toolbar item, tall enough for every section where the screen allows, with room left for
// a panel; on a shorter screen the sections scroll.
void InfoWindow::sizeToScreen() {
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableSize() : QSize(1366, 768);
    constexpr int roomForPanel = 96;
    // The sections were filled before the window was shown: the layouts around them hold the sizes they had
    // empty until told.
    for (QWidget* section : {m_ui->basicInfoSection, m_ui->finderAttributesSection, m_ui->flagAttributesSection,
                             m_ui->permissionsSection}) {
        section->updateGeometry();
    }
    // At its smallest the window still shows the sections' full width and a dozen lines of them.
    QScrollArea* sections = m_ui->sectionsScrollArea;
    sections->setMinimumSize(m_ui->sectionsContainer->minimumSizeHint().width() +
                                 sections->verticalScrollBar()->sizeHint().width(),
                             sections->fontMetrics().lineSpacing() * 12);
    m_ui->sectionsScrollArea->updateGeometry();
    // The scroll area offers less than its sections want; the window asks for all of it.
    const QSize unshown =
        (m_ui->sectionsContainer->sizeHint() - m_ui->sectionsScrollArea->sizeHint()).expandedTo(QSize(0, 0));
    const QSize wanted = (m_window->sizeHint() + unshown).expandedTo(m_toolbar->toolbar()->sizeHint() + QSize(16, 0));
    m_window->resize(std::min(wanted.width(), available.width()),
                     std::min(wanted.height(), available.height() - roomForPanel));
}

InfoWindow::~InfoWindow() {
    if (m_globalObserverRelease) {
        m_globalObserverRelease();
    }
}

void InfoWindow::windowDidLoad() {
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

    if (m_trashFailureRelease) {
        m_trashFailureRelease();
    }
    const QPointer<QWidget> window = m_window;
    m_trashFailureRelease = m_core->attach([window](const Event& event, const InfoWindowState& state) {
        const auto* trashed = eventAs<ItemsTrashed>(event);
        const auto shown = state.shownPath();
        if (!trashed || !trashed->error || !shown) {
            return;
        }
        const QString name = InfoWindowState::nameOf(*shown);
        const QString reason = *trashed->error;
        Concurrency::runOnMainThread([window, name, reason] { showTrashFailure(window, name, reason); });
    });

    m_core->send(WindowLoaded(m_window));
    wireSections();
    sizeToScreen();
}

// The window stays open on the item that is still there; the alert says why it is.
void InfoWindow::showTrashFailure(QWidget* window, const QString& name, const QString& reason) {
    auto* alert = new QMessageBox(window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setText(
        localized(QStringLiteral("\u201C%1\u201D could not be moved to the Trash."), QStringLiteral("InfoWindow"))
            .arg(name));
    alert->setInformativeText(reason);
    alert->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert->open();
}

// Each section is wired completely before the next, and draws itself from the state it hears when it
// subscribes: the paths and the window are in it already.
void InfoWindow::wireSections() {
    // Reaches the window without keeping the controller alive.
    QPointer<QWidget> window = m_window;
    m_basic->setWindow([window] { return window.data(); });
    m_basic->setReactor(m_core);
    m_core->subscribe(m_basic, [section = m_basic](const InfoWindowState& state) { section->update(state); });

    m_buttons->setReactor(m_core);
    m_core->subscribe(m_buttons, [section = m_buttons](const InfoWindowState& state) { section->update(state); });

    m_flags->setReactor(m_core);
    m_core->subscribe(m_flags, [section = m_flags](const InfoWindowState& state) { section->update(state); });

    m_finder->setReactor(m_core);
    m_core->subscribe(m_finder, [section = m_finder](const InfoWindowState& state) { section->update(state); });

    m_toolbar->setReactor(m_core);
    m_core->subscribe(m_toolbar, [section = m_toolbar](const InfoWindowState& state) { section->update(state); });

    m_permissions->setReactor(m_core);
    m_core->subscribe(m_permissions,
                      [section = m_permissions](const InfoWindowState& state) { section->update(state); });
}

void InfoWindow::windowWillClose() {
    if (m_trashFailureRelease) {
        m_trashFailureRelease();
        m_trashFailureRelease = nullptr;
    }
    if (m_globalObserverRelease) {
        m_globalObserverRelease();
        m_globalObserverRelease = nullptr;
    }
}

} // namespace tarrowin
