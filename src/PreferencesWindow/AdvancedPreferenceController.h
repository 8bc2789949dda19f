#pragma once

#include "Components/Logger.h"
#include "Components/Settings.h"
#include "PreferencesWindow/PreferencesPane.h"

#include <QObject>
#include <QPointer>

class QCheckBox;

namespace tarrowin {

// The Advanced pane: whether the full debug log is written ("debugLogs", read once at the next launch).
class AdvancedPreferenceController : public QObject, public PreferencesPane {
    Q_OBJECT
public:
    AdvancedPreferenceController(QCheckBox* debugLogsCheckbox, Settings settings, QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("advanced"); }
    void revertChanges() override;
    void applyDefaults() override;
    std::optional<QString> save() override;

private:
    QPointer<QCheckBox> m_debugLogsCheckbox;
    Settings m_settings;
    Logger m_log;
};

} // namespace tarrowin
