/*
 * Carries one boolean between a checkbox and the settings. It is loaded on construction and on
 * revert, and written only by save, so applying defaults changes nothing stored until then.
 */
#include "PreferencesWindow/AdvancedPreferenceController.h"

#include <QCheckBox>

namespace tarrowin {

namespace {
const QString debugLogsKey = QStringLiteral("debugLogs");
} // namespace

AdvancedPreferenceController::AdvancedPreferenceController(QCheckBox* debugLogsCheckbox, Settings settings,
                                                           QObject* parent)
    : QObject(parent),
      m_debugLogsCheckbox(debugLogsCheckbox),
      m_settings(std::move(settings)),
      m_log(QStringLiteral("PreferencesController")) {
    revertChanges();
}

void AdvancedPreferenceController::revertChanges() {
    m_debugLogsCheckbox->setChecked(m_settings.boolean(debugLogsKey));
}

void AdvancedPreferenceController::applyDefaults() { m_debugLogsCheckbox->setChecked(false); }

std::optional<QString> AdvancedPreferenceController::save() {
    const bool on = m_debugLogsCheckbox->isChecked();
    m_log.debug(QStringLiteral("saving debug logs setting: ") +
                (on ? QStringLiteral("true") : QStringLiteral("false")));
    // A failed write comes back as an error made from the key and the settings path; the checkbox
    // keeps its state, so save can be called again.
    if (!m_settings.setBoolean(debugLogsKey, on)) {
        return notWritten(debugLogsKey, m_settings.filePath());
    }
    return std::nullopt;
}

} // namespace tarrowin
