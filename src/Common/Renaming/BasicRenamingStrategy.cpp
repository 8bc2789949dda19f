/*
 * Turns a current name into a new one, or into a failure with its reason. apply sets the extension
 * aside if it is to be kept, and changedBaseName runs the change held in `name` on the rest.
 * Prefix and suffix come next, then the cut, the extension, the case change and the checks. That
 * order matters: the cut counts prefix and suffix, and the checks see the name as it would be
 * used, since a case change can alter its length.
 */
#include "Common/Renaming/BasicRenamingStrategy.h"

#include "Common/Renaming/CaseConversion.h"
#include "Common/Renaming/Graphemes.h"
#include "Common/Renaming/NameParts.h"
#include "Platform/FileUrl.h"

#include <algorithm>

namespace tarrowin {

namespace {

// The longest name Linux file systems hold, in bytes.
constexpr qsizetype nameMaxBytes = 255;

RenamingResult replaced(const QString& base, const NameModification::Replace& change, bool caseSensitive) {
    // Escaped before the anchor is added, so a "^" or "$" in the searched text stays literal and
    // only the added one anchors.
    QString pattern = RenameExpression::escaped(change.find);
    if (change.location == MatchLocation::beginning) {
        pattern.prepend(QLatin1Char('^'));
    } else if (change.location == MatchLocation::end) {
        pattern.append(QLatin1Char('$'));
    }
    QString error;
    const auto expression = RenameExpression::compile(pattern, !caseSensitive, &error);
    if (!expression) {
        return RenamingResult::failure(error);
    }
    return expression->replace(base, change.with, change.mode);
}

// The pairs run one after the other, so a later pair also sees what an earlier one wrote: a to b,
// then b to c, turns "ab" into "bb" and then "cc".
QString replacedCharacters(QString base, const NameModification::ReplaceCharacters& change) {
    // Entries of the longer list without a partner are ignored.
    const size_t pairs = std::min(change.from.size(), change.to.size());
    for (size_t index = 0; index < pairs; ++index) {
        const QString from = Graphemes::composed(change.from[index]);
        QString result;
        // Split anew at every step: a replacement can join the character beside it.
        for (const QString& character : Graphemes::split(base)) {
            // Only the comparison uses the composed form; a character that does not match keeps
            // its own code units.
            result.append(Graphemes::composed(character) == from ? change.to[index] : character);
        }
        base = result;
    }
    return base;
}

QString withoutCharacters(const QString& base, const NameModification::DeleteCharacters& change) {
    std::vector<QString> deleted;
    deleted.reserve(change.characters.size());
    for (const QString& character : change.characters) {
        deleted.push_back(Graphemes::composed(character));
    }
    QString result;
    for (const QString& character : Graphemes::split(base)) {
        if (std::find(deleted.begin(), deleted.end(), Graphemes::composed(character)) == deleted.end()) {
            result.append(character);
        }
    }
    return result;
}

} // namespace

BasicRenamingStrategy::BasicRenamingStrategy(QLocale rules) : locale(std::move(rules)) {}

RenamingResult BasicRenamingStrategy::changedBaseName(const QString& base) const {
    if (const auto* change = name.as<NameModification::Replace>()) {
        return replaced(base, *change, caseSensitive);
    }
    if (const auto* change = name.as<NameModification::Regex>()) {
        if (!change->expression) {
            return RenamingResult::failure(QStringLiteral("no regular expression"));
        }
        // `caseSensitive` plays no part here: the expression was compiled with its own case
        // setting.
        return change->expression->replace(base, change->replacementTemplate, change->mode);
    }
    if (const auto* change = name.as<NameModification::ReplaceCharacters>()) {
        return RenamingResult::success(replacedCharacters(base, *change));
    }
    if (const auto* change = name.as<NameModification::DeleteCharacters>()) {
        return RenamingResult::success(withoutCharacters(base, *change));
    }
    return RenamingResult::success(base);
}

RenamingResult BasicRenamingStrategy::apply(const QString& currentName) const {
    const NameParts parts = NameParts::of(currentName);
    const bool keepsExtension = preserveExtensions && parts.extension.has_value();

    const RenamingResult changed = changedBaseName(keepsExtension ? parts.base : currentName);
    if (!changed.succeeded()) {
        return changed;
    }
    QString result = prefix.value_or(QString()) + changed.newName() + suffix.value_or(QString());

    if (keepsExtension) {
        if (maxLength) {
            // The 1 is for the ".": with a maximum of 10 and "txt", 6 characters are left, so
            // "holiday.txt" becomes "holida.txt". At 0 or less the cut is skipped, as it would
            // leave nothing before the extension.
            const qsizetype room = qsizetype(*maxLength) - Graphemes::count(*parts.extension) - 1;
            if (room > 0) {
                result = Graphemes::left(result, room);
            }
        }
        result += QLatin1Char('.') + *parts.extension;
    } else if (maxLength) {
        result = Graphemes::left(result, *maxLength);
    }

    if (caseFormat) {
        result = CaseConversion::convert(result, *caseFormat, locale);
    }

    if (!FileUrl::isSafeName(result)) {
        return RenamingResult::failure(
            QStringLiteral("The new name “%1” cannot name an item in its folder.").arg(result));
    }
    // Measured in UTF-8 bytes, not characters: 128 composed "é" take 256 bytes and fail.
    if (result.toUtf8().size() > nameMaxBytes) {
        return RenamingResult::failure(
            QStringLiteral("The new name “%1” is longer than %2 bytes.").arg(result).arg(nameMaxBytes));
    }
    return RenamingResult::success(result);
}

} // namespace tarrowin
