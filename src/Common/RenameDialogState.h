#pragma once

#include "Shell/ApplicationEvents.h"
#include "Common/Renaming/BasicRenamingStrategy.h"
#include "Common/Renaming/CaseFormat.h"
#include "Common/Renaming/ChangeMode.h"
#include "Common/Renaming/MatchLocation.h"
#include "Common/Renaming/ReplacementMode.h"
#include "Components/StateStore.h"
#include "Utilities/Path.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tarrowin {

// The rule the user sets up in the rename dialog, and the items it renames.
class RenameDialogState {
public:
    explicit RenameDialogState(std::vector<Path> items = {});

    // The items to rename, in the order given, shared by every copy of the state. No control changes them; a
    // dialog standing alone sends the renames its confirmation made (ApplicationEvents::ItemsRenamed), and the
    // renamed items are then held by their new paths, so a second run never starts from the old ones.
    const std::vector<Path>& items() const { return *m_items; }

    ChangeMode mode = ChangeMode::replace(false);
    // The text, characters or regular expression to find.
    QString pattern;
    // The replacement text or characters, or the template.
    std::optional<QString> replacement;
    MatchLocation locations = MatchLocation::everywhere;
    ReplacementMode replacementMode = ReplacementMode::first;
    // Absent while switched off.
    std::optional<QString> prefix = QString();
    std::optional<QString> suffix = QString();
    // Nothing sets or shows these yet.
    std::optional<QString> note;
    bool isNoteAWarning = false;
    bool trimLength = false;
    // Kept while trimming is off.
    std::optional<int> maxNameLength;
    bool caseSensitive = true;
    // Carried into the character replacement; no control changes it.
    bool maintainCase = false;
    bool preserveExtensions = true;
    std::optional<CaseFormat> caseFormat;
    // Carried into the strategy and the dialog's item count; no control changes them.
    bool includeFiles = true;
    bool includeFolders = false;

    void react(const Event& event);

    // Whether the mode has what it needs: a pattern, and the replacement its mode takes.
    bool isValid() const;
    // A new strategy for the rule on every call; null when the state is not valid, when trimming is on with a
    // maximum below 8, or when a character list it needs is empty.
    std::shared_ptr<BasicRenamingStrategy> strategy() const;

private:
    void followRenames(const PathRenames& renames);

    std::shared_ptr<const std::vector<Path>> m_items;
};

using RenameDialogStore = StateStore<RenameDialogState>;

} // namespace tarrowin
