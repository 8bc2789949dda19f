/*
 * Ties each drop action to its stored name, its built-in key and the command it runs. One table
 * supplies names and letters, and is read by index from a case and by search from text or held
 * keys. Running an action sends its command to the application's store, or logs a warning for the
 * actions that have none.
 */
#include "Shell/DropAction.h"

#include "Shell/Application.h"
#include "Components/Logger.h"
#include "Shell/GlobalCommands.h"

namespace tarrowin {

namespace {

// Made when needed, so that it always writes through the logging set up by then.
Logger preferencesLog() { return Logger(QStringLiteral("AppPreferences")); }

struct CaseFacts {
    DropAction::Case value;
    const char* name;
    // Null for the case whose built-in combination has no letter; check it before making a string
    // of it.
    const char* letter;
};

// Must stay in the order of the enum, because rawValue and defaultKey use the case's number as the
// index. A row out of place would give a case another one's name and key.
constexpr std::array<CaseFacts, 9> facts{{
    {DropAction::info, "info", "I"},
    {DropAction::list, "list", "L"},
    {DropAction::rename, "rename", "R"},
    {DropAction::move, "move", "M"},
    {DropAction::copy, "copy", "C"},
    {DropAction::group, "group", "G"},
    {DropAction::alias, "alias", "A"},
    {DropAction::similar, "similar", "S"},
    {DropAction::ask, "ask", nullptr},
}};

} // namespace

QString DropAction::rawValue() const { return QString::fromLatin1(facts[static_cast<std::size_t>(m_case)].name); }

// The match is exact, including letter case: "move" is found, "Move" is not.
std::optional<DropAction> DropAction::fromRawValue(const QString& text) {
    for (const auto& fact : facts) {
        if (text == QLatin1String(fact.name)) {
            return DropAction(fact.value);
        }
    }
    return std::nullopt;
}

const std::array<DropAction, 9>& DropAction::allCases() {
    static const std::array<DropAction, 9> cases{info, list, rename, move, copy, group, alias, similar, ask};
    return cases;
}

std::optional<DropAction> DropAction::fromTag(int tag) {
    // Checked before the cast, since a negative tag would become a huge index. Tag 3 gives move; 9
    // is already out of range.
    if (tag < 0 || tag >= static_cast<int>(allCases().size())) {
        return std::nullopt;
    }
    return allCases()[static_cast<std::size_t>(tag)];
}

DropKeys DropAction::defaultKey() const {
    const auto& fact = facts[static_cast<std::size_t>(m_case)];
    if (!fact.letter) {
        return DropKeys{std::nullopt, ModifierKeys::command};
    }
    return DropKeys{QString::fromLatin1(fact.letter), std::nullopt};
}

std::optional<DropAction> DropAction::defaultAction(const DropKeys& keys) {
    if (keys.characters) {
        // An absent modifier set is not the same as an empty one: a letter with an absent set
        // matches nothing here.
        if (!keys.modifiers || !keys.modifiers->isEmpty()) {
            return std::nullopt;
        }
        // The whole text is compared, so "r" becomes "R" and gives rename, while two letters held
        // together, such as "RM", match nothing.
        const QString upper = keys.characters->toUpper();
        for (const auto& fact : facts) {
            if (fact.letter && upper == QLatin1String(fact.letter)) {
                return DropAction(fact.value);
            }
        }
        return std::nullopt;
    }
    // Equality asks for command and no other modifier, so command with shift gives no action.
    if (keys.modifiers && *keys.modifiers == ModifierKeys::command) {
        return DropAction(ask);
    }
    return std::nullopt;
}

void DropAction::execute(const Application& application, const std::vector<Path>& paths) const {
    const auto& store = application.store();
    switch (m_case) {
    // Always a present list, so that no command falls back to a selection.
    case info:
        store->run(GlobalCommands::fileInfo(paths));
        return;
    case list:
        store->run(GlobalCommands::list(paths));
        return;
    case rename:
        // Without a parent window the rename dialog stands alone.
        store->run(GlobalCommands::rename(paths, nullptr));
        return;
    case move:
        store->run(GlobalCommands::move(paths));
        return;
    case copy:
        store->run(GlobalCommands::copy(paths));
        return;
    case group:
    case alias:
    case similar:
    case ask:
        preferencesLog().warning(QStringLiteral("unsupported drop action: ") + rawValue());
        return;
    }
}

} // namespace tarrowin
