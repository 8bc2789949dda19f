#pragma once

#include "Components/Logger.h"
#include "Components/Settings.h"
#include "PreferencesWindow/PreferencesPane.h"

#include <QObject>
#include <QPointer>

class QComboBox;

namespace tarrowin {

// The General pane: what opens at launch ("startupAction") and the action of a drop without keys ("dropAction").
// The pop-ups' items carry their values; an item without one is a separator the user cannot choose.
class GeneralPreferenceController : public QObject, public PreferencesPane {
    Q_OBJECT
public:
    GeneralPreferenceController(QComboBox* startupActionPopup, QComboBox* dropActionPopup, Settings settings,
                                QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("general"); }
    void revertChanges() override;
    void applyDefaults() override;
    std::optional<QString> save() override;

private:
    void viewDidLoad();

    QPointer<QComboBox> m_startupActionPopup;
    QPointer<QComboBox> m_dropActionPopup;
    Settings m_settings;
    Logger m_log;
};

} // namespace tarrowin
