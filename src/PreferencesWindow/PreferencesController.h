#pragma once

#include "Components/Logger.h"
#include "Components/Settings.h"
#include "Shell/WindowController.h"

#include <memory>

class QTabWidget;

namespace Ui {
class PreferencesController;
}

namespace tarrowin {

class AdvancedPreferenceController;
class DropKeysPreferenceController;
class GeneralPreferenceController;
class PreferencesPane;

// The Preferences window: the General, Drop Keys and Advanced panes in tabs. Save stores every pane and closes
// the window; Use Defaults and Revert act on the pane showing alone. What could not be stored is named in an
// alert and the window stays open as it was.
class PreferencesController : public WindowController {
    Q_OBJECT
public:
    explicit PreferencesController(Settings settings = Settings(), QObject* parent = nullptr);
    ~PreferencesController() override;

    QTabWidget* tabContainer() const;
    GeneralPreferenceController* general() const { return m_general; }
    DropKeysPreferenceController* dropKeys() const { return m_dropKeys; }
    AdvancedPreferenceController* advanced() const { return m_advanced; }
    PreferencesPane* activePane() const { return m_activePane; }

    // The Preferences command announces a new window before it shows it; the window announces itself again once
    // loaded.
    void announceCreated();

public slots:
    void saveChanges();
    void useDefaults();
    void revertChanges();

protected:
    void windowDidLoad() override;

private:
    void tabSelected(int index);

    Logger m_log;
    std::unique_ptr<Ui::PreferencesController> m_ui;
    // Children of the controller, made with it.
    GeneralPreferenceController* m_general = nullptr;
    DropKeysPreferenceController* m_dropKeys = nullptr;
    AdvancedPreferenceController* m_advanced = nullptr;
    PreferencesPane* m_activePane = nullptr;
};

} // namespace tarrowin
