/*
 * Turns the dialog's events into a rule for renaming. react() takes one event at a time into plain
 * fields without asking whether they make sense together, so half-typed rules are normal here.
 * isValid() then judges the fields by the mode, and strategy() repeats that check before it builds
 * a rule object or returns null.
 */
#include "RenameDialogState.h"

#include "Common/Renaming/Graphemes.h"
#include "Shell/ApplicationEvents.h"
#include "Common/RenameDialogEvents.h"

namespace tarrowin {

namespace {

// The shortest maximum length a strategy takes: below it hardly a name with its extension would fit.
constexpr int shortestMaxLength = 8;

} // namespace

RenameDialogState::RenameDialogState(std::vector<Path> items)
    : m_items(std::make_shared<const std::vector<Path>>(std::move(items))) {}

// The first matching type wins, and an event of another type leaves the state as it was.
void RenameDialogState::react(const Event& event) {
    if (const auto* changed = eventAs<NameChangeModeUpdated>(event)) {
        mode = changed->mode;
        if (mode.kind() == ChangeMode::Case::remove) {
            replacement.reset();
        }
    } else if (const auto* typed = eventAs<PatternUpdated>(event)) {
        pattern = typed->value;
    } else if (const auto* replaced = eventAs<ReplacementValueUpdated>(event)) {
        replacement = replaced->value;
    } else if (const auto* modeChanged = eventAs<ReplacementModeChanged>(event)) {
        replacementMode = modeChanged->mode;
    } else if (const auto* located = eventAs<MatchLocationsChanged>(event)) {
        locations = located->locations;
    } else if (const auto* prefixed = eventAs<PrefixChanged>(event)) {
        // Off is stored as absent and on with no text as an empty string, because the dialog shows
        // the field for the second but not for the first.
        prefix = prefixed->enabled ? std::optional<QString>(prefixed->prefix) : std::nullopt;
    } else if (const auto* suffixed = eventAs<SuffixChanged>(event)) {
        suffix = suffixed->enabled ? std::optional<QString>(suffixed->suffix) : std::nullopt;
    } else if (const auto* trimmed = eventAs<TrimNameToggled>(event)) {
        trimLength = trimmed->enabled;
    } else if (const auto* length = eventAs<MaxNameLengthUpdated>(event)) {
        if (length->maxLength) {
            // Typing 20 stores 20 and turns trimming on. Clearing the field turns trimming off but
            // keeps the 20, which ticking the checkbox brings back into force.
            maxNameLength = length->maxLength;
            trimLength = true;
        } else {
            trimLength = false;
        }
    } else if (const auto* cased = eventAs<CaseFormatChanged>(event)) {
        caseFormat = cased->format;
    } else if (const auto* sensitivity = eventAs<CaseSensitivityToggled>(event)) {
        caseSensitive = sensitivity->enabled;
    } else if (const auto* extensions = eventAs<ExtensionPreservationChanged>(event)) {
        preserveExtensions = extensions->preserveExtension;
    } else if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
        followRenames(renamed->renames);
    }
}

void RenameDialogState::followRenames(const PathRenames& renames) {
    // One pass against the paths as they were, so a chain of renames (a to b, b to c) moves each item once.
    std::vector<Path> followed = *m_items;
    for (Path& item : followed) {
        // Looked up by the old path; an item without an entry keeps its path and its place in the
        // list.
        if (const auto rename = renames.find(item); rename != renames.end()) {
            item = rename->second;
        }
    }
    // A new list is made and the old one is not edited, since other copies of the state may still
    // share it.
    m_items = std::make_shared<const std::vector<Path>>(std::move(followed));
}

bool RenameDialogState::isValid() const {
    switch (mode.kind()) {
    case ChangeMode::Case::replace:
        if (mode.characters()) {
            // Characters are paired by position, so both texts need the same number of graphemes,
            // not of UTF-16 units: "abc" with "xy" is 3 against 2 and not valid.
            return !pattern.isEmpty() && replacement && Graphemes::count(pattern) == Graphemes::count(*replacement);
        }
        // Plain replace refuses an empty replacement; taking text out is what the remove modes are
        // for.
        return !pattern.isEmpty() && replacement && !replacement->isEmpty();
    case ChangeMode::Case::remove:
        return !pattern.isEmpty();
    case ChangeMode::Case::none:
        // Needs no pattern, since prefix, suffix, case and maximum length are passed to the rule
        // in this mode too.
        return true;
    case ChangeMode::Case::regex:
        return RenameExpression::compile(pattern, false) != nullptr;
    }
    return false;
}

std::shared_ptr<BasicRenamingStrategy> RenameDialogState::strategy() const {
    if (!isValid()) {
        return nullptr;
    }
    auto rule = std::make_shared<BasicRenamingStrategy>();
    rule->applyToFiles = includeFiles;
    rule->applyToDirectories = includeFolders;
    rule->caseSensitive = caseSensitive;
    rule->prefix = prefix;
    rule->suffix = suffix;
    rule->preserveExtensions = preserveExtensions;
    // The kept maximum must not reach the rule while trimming is off. Trimming on with no maximum
    // yet gives a rule without a limit.
    rule->maxLength = trimLength ? maxNameLength : std::nullopt;
    rule->caseFormat = caseFormat;
    // A maximum of 7 gives null and 8 passes; 0 and negative numbers, which the length field can
    // send, are refused here too.
    if (rule->maxLength && *rule->maxLength < shortestMaxLength) {
        return nullptr;
    }

    switch (mode.kind()) {
    case ChangeMode::Case::replace:
        if (mode.characters()) {
            std::vector<QString> from = Graphemes::split(pattern);
            std::vector<QString> to = Graphemes::split(replacement.value_or(QString()));
            // The lists are matched index by index, so unequal lengths would leave characters
            // without a partner.
            if (from.empty() || from.size() != to.size()) {
                return nullptr;
            }
            rule->name = NameModification::replaceCharacters(std::move(from), std::move(to), maintainCase);
        } else {
            rule->name =
                NameModification::replace(pattern, replacement.value_or(QString()), replacementMode, locations);
        }
        break;
    case ChangeMode::Case::remove:
        if (mode.characters()) {
            std::vector<QString> characters = Graphemes::split(pattern);
            if (characters.empty()) {
                return nullptr;
            }
            // Removing characters takes neither occurrences nor locations, unlike the plain
            // removal below.
            rule->name = NameModification::deleteCharacters(std::move(characters));
        } else {
            // Plain removal is a replacement by nothing, so it follows occurrences and locations
            // just as replace does.
            rule->name = NameModification::replace(pattern, QString(), replacementMode, locations);
        }
        break;
    case ChangeMode::Case::none:
        rule->name = NameModification::none();
        break;
    case ChangeMode::Case::regex: {
        // Compiled once more with the case option: a pattern can compile without it and fail with it.
        auto expression = RenameExpression::compile(pattern, !caseSensitive);
        if (!expression) {
            return nullptr;
        }
        // An absent replacement becomes an empty template, since isValid() asks a regular
        // expression only for its pattern.
        rule->name = NameModification::regex(std::move(expression), replacement.value_or(QString()), replacementMode);
        break;
    }
    }
    return rule;
}

} // namespace tarrowin
