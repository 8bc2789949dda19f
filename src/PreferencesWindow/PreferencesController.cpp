/*
 * Builds the window's widgets, gives each pane the controls it works on, and routes the buttons to
 * the panes. The widgets must exist before the panes, which receive pointers to them and may fill
 * them while being constructed. Switching tabs only changes which pane is active; Use Defaults and
 * Revert go to that pane, while saving goes through the panes in turn and gathers their failures.
 */
#include "PreferencesWindow/PreferencesController.h"

#include "Components/LogBackend.h"
#include "Controls/LocalizedControls.h"
#include "Controls/PopUpButtonAccessible.h"
#include "PreferencesWindow/AdvancedPreferenceController.h"
#include "PreferencesWindow/DropKeysPreferenceController.h"
#include "PreferencesWindow/GeneralPreferenceController.h"
#include "Utilities/Localizable.h"
#include "ui_PreferencesController.h"

#include <QMessageBox>

namespace tarrowin {

PreferencesController::PreferencesController(Settings settings, QObject* parent)
    : WindowController(parent),
      m_log(QStringLiteral("PreferencesController")),
      m_ui(std::make_unique<Ui::PreferencesController>()) {
    PopUpButtonAccessible::install();
    auto* window = new QWidget();
    m_ui->setupUi(window);
    LocalizedControls::awakeFromInterface(window);

    m_general = new GeneralPreferenceController(m_ui->startupActionPopup, m_ui->dropActionPopup, settings, this);
    DropKeysPreferenceController::Fields fields;
    // The array is indexed by the action's own value, as the pane's field() does. Entries not
    // assigned here stay null, which the pane takes as an action without a field.
    fields[DropAction::info] = m_ui->getInfoBinding;
    fields[DropAction::list] = m_ui->viewInListBinding;
    fields[DropAction::rename] = m_ui->renameBinding;
    fields[DropAction::move] = m_ui->moveBinding;
    fields[DropAction::copy] = m_ui->copyBinding;
    m_dropKeys = new DropKeysPreferenceController(fields, settings, this);
    m_advanced = new AdvancedPreferenceController(m_ui->debugLogsCheckbox, settings, this);

    for (auto* button : {m_ui->getInfoBindingSetButton, m_ui->viewInListBindingSetButton, m_ui->renameBindingSetButton,
                         m_ui->moveBindingSetButton, m_ui->copyBindingSetButton}) {
        // The empty qOverload picks the slot without parameters, which finds the drop action from
        // the clicked button's tag; the signal's checked state is dropped.
        connect(button, &QPushButton::clicked, m_dropKeys, qOverload<>(&DropKeysPreferenceController::setBinding));
    }
    connect(m_ui->saveButton, &QPushButton::clicked, this, &PreferencesController::saveChanges);
    connect(m_ui->useDefaultsButton, &QPushButton::clicked, this, &PreferencesController::useDefaults);
    connect(m_ui->revertButton, &QPushButton::clicked, this, &PreferencesController::revertChanges);
    connect(m_ui->tabContainer, &QTabWidget::currentChanged, this, &PreferencesController::tabSelected);
    setWindow(window);
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the complete
// type to delete it.
PreferencesController::~PreferencesController() = default;

QTabWidget* PreferencesController::tabContainer() const { return m_ui->tabContainer; }

void PreferencesController::windowDidLoad() {
    if (window()) {
        window()->setWindowTitle(localized(QStringLiteral("Preferences"), QStringLiteral("PreferencesController")));
    }
    // currentChanged reports switches only, so the starting pane has to be set here. While no pane
    // is active, Use Defaults and Revert do nothing.
    m_activePane = m_general;
    announceOpened();
}

void PreferencesController::tabSelected(int index) {
    // The page tells which pane shows: its label may be translated or carry an accelerator.
    const QWidget* page = m_ui->tabContainer->widget(index);
    // A page that matches none of the three leaves the active pane as it was.
    if (page == m_ui->generalPage) {
        m_activePane = m_general;
    } else if (page == m_ui->dropKeysPage) {
        m_activePane = m_dropKeys;
    } else if (page == m_ui->advancedPage) {
        m_activePane = m_advanced;
    }
}

void PreferencesController::saveChanges() {
    // Every pane, not only the one showing: an edit made on another tab is the user's as much.
    QStringList failures;
    // A failure does not stop the loop: if General fails, Drop Keys and Advanced are still stored.
    // The list's type is spelled out because the three pointers have different types and share
    // only the base class.
    for (PreferencesPane* pane : std::initializer_list<PreferencesPane*>{m_general, m_dropKeys, m_advanced}) {
        if (const auto error = pane->save()) {
            LOG_ERROR("failed to save setting. pane={} error={}", pane->name(), *error);
            failures.append(*error);
        }
    }
    if (!failures.isEmpty()) {
        QMessageBox alert(QMessageBox::Critical, QString(), QStringLiteral("Failed to save preferences"),
                          QMessageBox::NoButton, window());
        // Each pane gives at most one reason, so the alert has one line for each pane that failed.
        alert.setInformativeText(failures.join(QLatin1Char('\n')));
        alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        alert.setWindowModality(Qt::ApplicationModal);
        alert.exec();
        return;
    }
    close();
}

void PreferencesController::useDefaults() {
    if (m_activePane) {
        m_activePane->applyDefaults();
    }
}

void PreferencesController::revertChanges() {
    if (m_activePane) {
        m_activePane->revertChanges();
    }
}

void PreferencesController::announceCreated() { announceOpened(); }

} // namespace tarrowin
