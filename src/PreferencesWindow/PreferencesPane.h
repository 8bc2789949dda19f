#pragma once

#include <QString>

#include <optional>

namespace tarrowin {

// One pane of the Preferences window. Its controls show the stored settings until the user edits them; nothing
// is stored before `save`.
class PreferencesPane {
public:
    virtual ~PreferencesPane() = default;

    // The pane's name in log lines: "general", "dropkeys", "advanced".
    virtual QString name() const = 0;
    // Shows the stored settings again.
    virtual void revertChanges() = 0;
    // Shows the built-in defaults; nothing is stored.
    virtual void applyDefaults() = 0;
    // Stores what the controls show; the reason when something could not be stored.
    virtual std::optional<QString> save() = 0;

protected:
    // The reason `save` gives when a setting could not be written.
    static QString notWritten(const QString& key, const QString& settingsFile) {
        return QStringLiteral("\"%1\" could not be written to %2").arg(key, settingsFile);
    }
};

} // namespace tarrowin
