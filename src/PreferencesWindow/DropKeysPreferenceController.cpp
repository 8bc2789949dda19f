/*
 * Moves drop-key bindings between the stored settings and the fields of the pane. Loading decodes
 * the stored pairs and fills each field, with the built-in key where nothing is stored; saving
 * goes the other way and leaves out bindings equal to the built-in ones. The save also derives the
 * settings a drop launch looks up, comparing with the previously stored pairs, so those must be
 * read before the write replaces them. The binding sheet changes a field alone, and its result
 * reaches the settings with the next save.
 */
#include "PreferencesWindow/DropKeysPreferenceController.h"

#include "Components/LogBackend.h"
#include "Components/Reporting.h"
#include "PreferencesWindow/DropKeyBindingSheet.h"
#include "PreferencesWindow/DropKeyField.h"
#include "Shell/StoredDropKeys.h"

#include <QDialog>
#include <QMap>
#include <QVariant>

#include <algorithm>
#include <map>

namespace tarrowin {

namespace {

const QString dropKeysKey = QStringLiteral("dropkeys");

// The actions the pane loads, resets and saves, in the order it saves them.
constexpr std::array<DropAction::Case, 5> savedActions{DropAction::info, DropAction::list, DropAction::rename,
                                                       DropAction::copy, DropAction::move};

QString describe(const std::vector<std::pair<DropAction, std::optional<DropKeys>>>& settings) {
    QStringList entries;
    for (const auto& [action, keys] : settings) {
        entries.append(action.rawValue() + QStringLiteral(": ") + (keys ? keys->description() : QStringLiteral("nil")));
    }
    return QStringLiteral("[") + entries.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// The setting the drop launch looks up for a binding: the launch reads a key's character as the keyboard gives
// it without modifiers, in lower case, and always with present modifiers.
QString launchKey(const DropKeys& keys) {
    // A binding of "K" without a modifiers part becomes "k" with ModifierKeys::none; absent
    // characters stay absent instead of turning into an empty string.
    const DropKeys held{keys.characters ? std::optional<QString>(keys.characters->toLower()) : std::nullopt,
                        keys.modifiers.value_or(ModifierKeys::none)};
    return held.bindingKey();
}

} // namespace

DropKeysPreferenceController::DropKeysPreferenceController(Fields fields, Settings settings, QObject* parent)
    : QObject(parent),
      m_fields(std::move(fields)),
      m_settings(std::move(settings)),
      m_log(QStringLiteral("PreferencesController")) {
    loadCurrentSettings();
}

void DropKeysPreferenceController::loadCurrentSettings() {
    const auto data = m_settings.data(dropKeysKey);
    if (!data) {
        return;
    }
    const auto decoded = StoredDropKeys::decode(*data);
    // Errors are logged even when the value as a whole is readable; the pairs that could be
    // decoded are still used.
    for (const QString& error : decoded.errors) {
        LOG_ERROR("failed to load settings: {}", error);
    }
    if (!decoded.readable) {
        return;
    }
    std::map<DropAction::Case, DropKeys> stored;
    for (const auto& pair : decoded.pairs) {
        if (const auto action = DropAction::fromRawValue(pair.action)) {
            // When an action is stored twice, the later pair wins.
            stored.insert_or_assign(action->value(), pair.keys);
        } else {
            LOG_ERROR("failed to load settings: \"{}\" is not a drop action", pair.action);
        }
    }
    for (const auto action :
         {DropAction::info, DropAction::list, DropAction::rename, DropAction::move, DropAction::copy}) {
        // There is no field for an action the pane does not show, and the QPointer is also null
        // once the widget has been deleted.
        if (auto* shown = field(action)) {
            const auto found = stored.find(action);
            // save leaves out bindings equal to the default, so an action missing from the stored
            // pairs has to show its default here.
            shown->setBinding(found != stored.end() ? found->second : DropAction(action).defaultKey());
        }
    }
}

void DropKeysPreferenceController::applyDefaults() {
    for (const auto action :
         {DropAction::info, DropAction::rename, DropAction::list, DropAction::move, DropAction::copy}) {
        if (auto* shown = field(action)) {
            shown->setBinding(DropAction(action).defaultKey());
        }
    }
}

// Reduces a field's binding to what is worth storing: no value for a field without a binding or
// for one that equals the action's built-in key. loadCurrentSettings relies on this when it fills
// the gaps with defaults.
std::optional<DropKeys> DropKeysPreferenceController::coalesce(const std::optional<DropKeys>& setting,
                                                               DropAction action) const {
    if (!setting) {
        return std::nullopt;
    }
    m_log.debug(QStringLiteral("comparing default setting for ") + action.rawValue() +
                QStringLiteral(" with current setting: ") + setting->description());
    if (*setting == action.defaultKey()) {
        return std::nullopt;
    }
    return setting;
}

// Collects the bindings in three forms: `all` with its gaps for the log, `kept` for the launch
// settings and `pairs` for the encoded value. Returns no value on success, else the reason.
std::optional<QString> DropKeysPreferenceController::save() {
    std::vector<std::pair<DropAction, std::optional<DropKeys>>> all;
    std::vector<std::pair<DropAction, DropKeys>> kept;
    std::vector<StoredDropKeys::Pair> pairs;
    for (const auto action : savedActions) {
        const auto* shown = field(action);
        const auto binding = coalesce(shown ? shown->binding() : std::nullopt, action);
        all.emplace_back(action, binding);
        if (binding) {
            kept.emplace_back(action, *binding);
            pairs.push_back({DropAction(action).rawValue(), *binding});
        }
    }
    m_log.debug(QStringLiteral("all settings: ") + describe(all));

    // The bindings and the settings the drop launch reads are written in one go: a failure leaves both as they
    // were, never a launch that does what the pane does not show.
    std::vector<Settings::Change> changes = launchBindingChanges(kept);
    // launchBindingChanges has already read the previous pairs under this key. Writing the new
    // ones before that call would lose the record of which launch settings to take back.
    changes.push_back({dropKeysKey, QVariant(StoredDropKeys::encode(pairs))});
    std::optional<QString> error;
    if (!m_settings.writeAll(changes)) {
        // The batch is written as a whole, so the reason names this key whichever of the changes
        // could not be written.
        error = notWritten(dropKeysKey, m_settings.filePath());
    }
    if (error) {
        LOG_ERROR("failed to write dropkeys to settings. settings={} error={}", describe(all), *error);
        Reporting::trackEvent(QStringLiteral("dropkey-save-failure"));
    }
    return error;
}

std::vector<Settings::Change>
DropKeysPreferenceController::launchBindingChanges(const std::vector<std::pair<DropAction, DropKeys>>& kept) const {
    QMap<QString, DropAction> bound;
    for (const auto& [action, keys] : kept) {
        const QString key = launchKey(keys);
        // The first action in the order of savedActions keeps the combination: if Copy and Move
        // share one, a drop with it copies. Both bindings still go into the stored pairs, so the
        // pane goes on showing both.
        if (const auto taken = bound.constFind(key); taken != bound.constEnd()) {
            m_log.warning(QStringLiteral("the keys %1 are bound to both %2 and %3; a drop with them chooses %2")
                              .arg(key, taken->rawValue(), action.rawValue()));
            continue;
        }
        bound.insert(key, action);
    }
    std::vector<Settings::Change> changes;
    for (auto entry = bound.constBegin(); entry != bound.constEnd(); ++entry) {
        changes.push_back({entry.key(), QVariant(entry.value().rawValue())});
    }
    // What the last save wrote and no binding holds any more goes, unless something else was stored there since.
    const auto previous = m_settings.data(dropKeysKey);
    // With no previous value the list is empty and nothing is taken back.
    for (const auto& pair : previous ? StoredDropKeys::decode(*previous).pairs : std::vector<StoredDropKeys::Pair>{}) {
        const auto action = DropAction::fromRawValue(pair.action);
        // Only actions this pane saves are considered; a stored pair for another action keeps its
        // launch setting.
        if (!action || std::find(savedActions.begin(), savedActions.end(), action->value()) == savedActions.end()) {
            continue;
        }
        const QString key = launchKey(pair.keys);
        // If Move was saved on one combination and is now on another, the old setting is removed
        // only while it still holds "move". If another action has taken the old combination,
        // `bound` contains it and the change added above overwrites the setting instead.
        if (!bound.contains(key) && m_settings.string(key) == pair.action) {
            changes.push_back({key, std::nullopt});
        }
    }
    return changes;
}

void DropKeysPreferenceController::setBinding() {
    auto* button = qobject_cast<QWidget*>(sender());
    // sender() is set only while a signal is calling this slot; without a sender or a tag, -1 goes
    // on to the other overload.
    const QVariant tag = sender() ? sender()->property("tag") : QVariant();
    setBinding(tag.isValid() ? tag.toInt() : -1, button);
}

void DropKeysPreferenceController::setBinding(int tag, QWidget* sheetParent) {
    auto* sheet = new DropKeyBindingSheet();
    // The sheet may call back after the pane is gone, so it holds a QPointer and checks it. The
    // tag is turned into an action only at that time, and one that names no action changes
    // nothing.
    sheet->setCallback([pane = QPointer<DropKeysPreferenceController>(this), tag](const DropKeys& keys) {
        const auto action = DropAction::fromTag(tag);
        if (!pane || !action) {
            return;
        }
        if (auto* shown = pane->field(*action)) {
            shown->setBinding(keys);
        }
    });
    sheet->beginSheet(sheetParent);
}

} // namespace tarrowin
