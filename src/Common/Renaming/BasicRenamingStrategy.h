#pragma once

#include "Common/Renaming/CaseFormat.h"
#include "Common/Renaming/NameModification.h"
#include "Common/Renaming/RenamingStrategy.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace tarrowin {

// The rename rule the dialog builds: a change of the base name, an optional prefix and suffix, the extension kept
// out of the change, a cut to a maximum length and a change of case. Counts and cuts are in user-perceived
// characters. The defaults give every name back unchanged.
class BasicRenamingStrategy : public RenamingStrategy {
public:
    // `locale` gives the rules of the case change; the user's own by default.
    explicit BasicRenamingStrategy(QLocale locale = QLocale());

    // Fails for a literal pattern that does not compile, a match that runs out of time, and a new name that
    // could not be an item's name in its folder ("", ".", "..", "/" or NUL in it, more than 255 bytes).
    RenamingResult apply(const QString& name) const override;

    NameModification name;
    std::optional<QString> prefix;
    // Placed after the changed base name, before the extension.
    std::optional<QString> suffix;
    // Carried with the rule; nothing leaves out files or folders because of them.
    bool applyToFiles = true;
    bool applyToDirectories = true;
    bool preserveExtensions = true;
    // Whether a literal pattern matches case-sensitively.
    bool caseSensitive = true;
    // The longest new name in characters; the extension can make the name longer when it leaves no room.
    std::optional<int> maxLength;
    // Applies to the whole new name, extension included.
    std::optional<CaseFormat> caseFormat;
    QLocale locale;

private:
    RenamingResult changedBaseName(const QString& base) const;
};

} // namespace tarrowin
