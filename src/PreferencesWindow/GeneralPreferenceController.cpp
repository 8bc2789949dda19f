/*
 * Ties two pop-ups to two stored settings through tables that list a value for each position.
 * Setting up first attaches the raw values to the items and turns the gaps into separators; only
 * then is the stored choice selected. From there on, reverting turns a stored name into a
 * position, and saving reads the name attached to the current item. The tables must therefore
 * follow the order of the items in the interface.
 */
#include "PreferencesWindow/GeneralPreferenceController.h"

#include "Components/LogBackend.h"
#include "Shell/DropAction.h"
#include "Shell/StartupAction.h"

#include <QComboBox>

#include <array>
#include <optional>

namespace tarrowin {

namespace {

const QString startupActionKey = QStringLiteral("startupAction");
const QString dropActionKey = QStringLiteral("dropAction");

// The values at the pop-ups' positions; an absent value is the separator between the groups of items.
const std::array<std::optional<StartupAction>, 4> startupValues{StartupAction::none, std::nullopt,
                                                                StartupAction::newList, StartupAction::find};
const std::array<std::optional<DropAction>, 4> dropValues{DropAction::info, DropAction::list, std::nullopt,
                                                          DropAction::rename};

template <class Value, std::size_t count>
void placeValues(QComboBox* popup, const std::array<std::optional<Value>, count>& values) {
    for (std::size_t index = 0; index < values.size(); ++index) {
        const int position = static_cast<int>(index);
        // A pop-up with fewer items than the table gets only the values that fit; the rest are
        // left out.
        if (position >= popup->count()) {
            return;
        }
        if (values[index]) {
            popup->setItemData(position, values[index]->rawValue());
        } else {
            // A separator can be neither clicked nor reached with the arrow keys.
            popup->removeItem(position);
            // The separator goes in where the removed item stood, so the count is unchanged and
            // later positions still match the table.
            popup->insertSeparator(position);
        }
    }
}

// The position showing `value`, else the first.
template <class Value, std::size_t count>
int positionOf(const std::array<std::optional<Value>, count>& values, const std::optional<Value>& value) {
    for (std::size_t index = 0; index < values.size(); ++index) {
        // An absent `value` is ruled out first, because it would compare equal to the empty entry
        // and select the separator.
        if (value && values[index] == value) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

// Gives the raw value attached by placeValues, not the visible label; with no current item the
// string is empty.
QString selectedName(const QComboBox* popup) { return popup->currentData().toString(); }

} // namespace

GeneralPreferenceController::GeneralPreferenceController(QComboBox* startupActionPopup, QComboBox* dropActionPopup,
                                                         Settings settings, QObject* parent)
    : QObject(parent),
      m_startupActionPopup(startupActionPopup),
      m_dropActionPopup(dropActionPopup),
      m_settings(std::move(settings)),
      m_log(QStringLiteral("PreferencesController")) {
    viewDidLoad();
}

void GeneralPreferenceController::viewDidLoad() {
    // Both tables must be placed before revertChanges, since replacing items afterwards could move
    // the current index.
    placeValues(m_startupActionPopup.data(), startupValues);
    placeValues(m_dropActionPopup.data(), dropValues);
    revertChanges();
}

void GeneralPreferenceController::revertChanges() {
    const auto startup = m_settings.string(startupActionKey);
    m_startupActionPopup->setCurrentIndex(
        positionOf(startupValues, startup ? StartupAction::fromRawValue(*startup) : std::nullopt));

    const auto stored = m_settings.string(dropActionKey);
    const auto drop = stored ? DropAction::fromRawValue(*stored) : std::nullopt;
    const int position = positionOf(dropValues, drop);
    // Position 0 means either Info or "not found", so the value itself is compared as well. A
    // stored "move" is a known action without an item here: it is logged and the pop-up shows
    // Info. A name that is no action at all shows Info without this warning.
    if (drop && position == 0 && *drop != DropAction::info) {
        m_log.warning(QStringLiteral("unsupported default action: ") + drop->rawValue());
    }
    m_dropActionPopup->setCurrentIndex(position);
}

void GeneralPreferenceController::applyDefaults() {
    // The first entries of the tables are the defaults: StartupAction::none and DropAction::info.
    m_startupActionPopup->setCurrentIndex(0);
    m_dropActionPopup->setCurrentIndex(0);
}

std::optional<QString> GeneralPreferenceController::save() {
    const QString startup = selectedName(m_startupActionPopup);
    m_log.debug(QStringLiteral("saving startup action: ") + startup);
    // The settings are written one after the other: a failure here ends the save before dropAction
    // is tried, and a failure there leaves the new startupAction stored.
    if (!m_settings.setString(startupActionKey, startup)) {
        return notWritten(startupActionKey, m_settings.filePath());
    }
    const QString drop = selectedName(m_dropActionPopup);
    m_log.debug(QStringLiteral("saving drop action: ") + drop);
    if (!m_settings.setString(dropActionKey, drop)) {
        return notWritten(dropActionKey, m_settings.filePath());
    }
    return std::nullopt;
}

} // namespace tarrowin
