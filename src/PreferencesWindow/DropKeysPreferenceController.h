#pragma once

#include "Components/Logger.h"
#include "Components/Settings.h"
#include "Shell/DropAction.h"
#include "PreferencesWindow/PreferencesPane.h"

#include <QObject>
#include <QPointer>

#include <array>

class QAbstractButton;

namespace tarrowin {

class DropKeyField;

// The Drop Keys pane: the keys that choose Info, List, Rename, Move and Copy when files are dropped. Saving
// stores the bindings that differ from the built-in ones under "dropkeys", and writes each of them as the
// per-combination setting the drop launch reads ("{2}x" holding "move"), so a saved binding is what the next
// drop does. Both are written together or not at all.
class DropKeysPreferenceController : public QObject, public PreferencesPane {
    Q_OBJECT
public:
    // One field per drop action, in the actions' declared order; an action the pane does not show has none.
    using Fields = std::array<QPointer<DropKeyField>, 9>;

    DropKeysPreferenceController(Fields fields, Settings settings, QObject* parent = nullptr);

    QString name() const override { return QStringLiteral("dropkeys"); }
    void revertChanges() override { loadCurrentSettings(); }
    void applyDefaults() override;
    std::optional<QString> save() override;

    DropKeyField* field(DropAction action) const { return m_fields[static_cast<std::size_t>(action.value())]; }

public slots:
    // The action of the set buttons: the button's "tag" property names the drop action by its index.
    void setBinding();
    void setBinding(int tag, QWidget* sheetParent);

private:
    void loadCurrentSettings();
    std::optional<DropKeys> coalesce(const std::optional<DropKeys>& setting, DropAction action) const;
    // The per-combination settings to write for the bindings kept, and those of the last save to take back.
    std::vector<Settings::Change> launchBindingChanges(const std::vector<std::pair<DropAction, DropKeys>>& kept) const;

    Fields m_fields;
    Settings m_settings;
    Logger m_log;
};

} // namespace tarrowin
