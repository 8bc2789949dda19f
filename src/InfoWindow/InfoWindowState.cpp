/*
 * Keeps the state of one Info window and changes it only in answer to events. react tests an event
 * against each known type in turn and either sets fields directly or hands over to recordChange,
 * removeTrashed or applyRenames. The shown item is not stored itself: shownPath derives it from
 * displayed and paths, so those two must change together. An edit is compared with the disk as it
 * arrives, and only a real difference stays in changes. Moving to another item drops the pending
 * edits and the last failure.
 */
#include "InfoWindow/InfoWindowState.h"

#include "Components/LogBackend.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "Shell/ItemsTrashed.h"
#include "Shell/SelectableFileState.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/PosixFileAttributeView.h"

#include <algorithm>

namespace tarrowin {

namespace {

// Both sides are brought to composed form first, so an "é" stored as one code point equals an "e"
// followed by a combining accent. Without this, retyping an accented name could count as a change.
bool sameText(const QString& a, const QString& b) {
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// A value that does not hold a T counts as different from the disk, so recordChange keeps it as
// pending.
template <class T> bool equals(const FieldValue& value, const T& onDisk) {
    const auto typed = fieldValueAs<T>(value);
    return typed && *typed == onDisk;
}

} // namespace

// The toolbar's commands without paths act on the shown item through this.
static_assert(SelectableFileState<InfoWindowState>);

InfoWindowState::InfoWindowState() : lastUpdate(QDateTime::currentDateTimeUtc()) {}

std::vector<Path> InfoWindowState::selectedItems() const {
    if (auto shown = shownPath()) {
        return {*shown};
    }
    return {};
}

std::optional<Path> InfoWindowState::shownPath() const {
    // The sign is tested before the cast, since displayed is -1 when nothing is shown and would
    // turn into a huge unsigned index.
    if (displayed < 0 || static_cast<std::size_t>(displayed) >= paths.size()) {
        return std::nullopt;
    }
    return paths[displayed];
}

QString InfoWindowState::nameOf(const Path& item) {
    const QString name = item.url().lastComponent();
    return name.isEmpty() ? item.url().path() : name;
}

// Reads the attributes from disk on each call rather than from a cache, so the answer reflects the
// file as it is now. Where they can't be read the answer is false, which makes recordChange keep
// the edit instead of losing it.
bool InfoWindowState::isFieldResetBy(EditableField field, const FieldValue& value) const {
    const auto shown = shownPath();
    if (!shown) {
        return false;
    }
    FileSystem& fileSystem = shown->fileSystem();
    switch (field) {
    case EditableField::name: {
        const auto text = fieldValueAs<QString>(value);
        return text && sameText(*text, nameOf(*shown));
    }
    // These fields are not compared with the disk, so any value recorded for them stays pending
    // until the changes are cleared.
    case EditableField::icon:
    case EditableField::tags:
    case EditableField::ownerPermissions:
    case EditableField::groupPermissions:
    case EditableField::globalPermissions:
        return false;
    case EditableField::hiddenExtension:
    case EditableField::invisible:
    case EditableField::created:
    case EditableField::modified:
    case EditableField::accessed: {
        const auto basic = fileSystem.basicAttributes(*shown);
        if (!basic) {
            return false;
        }
        // The inner switch lets the five fields share one attribute read; its default stands for
        // accessed, the only case left. A field added to the outer group needs its own case here,
        // or it would be compared with the access date.
        switch (field) {
        case EditableField::hiddenExtension:
            return equals(value, basic->isExtensionHidden());
        case EditableField::invisible:
            return equals(value, basic->isInvisible());
        case EditableField::created: {
            const auto created = basic->creationDate();
            return created && equals(value, *created);
        }
        case EditableField::modified:
            return equals(value, basic->lastModifiedDate());
        default:
            return equals(value, basic->lastAccessedDate());
        }
    }
    case EditableField::nameLocked:
    case EditableField::fileLocked:
    case EditableField::stationary:
    case EditableField::typeCode:
    case EditableField::creatorCode: {
        const auto finder = fileSystem.finderAttributes(*shown);
        if (!finder) {
            return false;
        }
        switch (field) {
        case EditableField::nameLocked:
            return equals(value, finder->isNameLocked());
        case EditableField::fileLocked:
            return equals(value, finder->isLocked());
        case EditableField::stationary:
            return equals(value, finder->isStationary());
        // Only typeCode and creatorCode reach this default. An edit that yields no code never
        // matches the disk and so stays pending.
        default: {
            const auto code = optionalFieldValueAs<QString>(value);
            return code && *code == (field == EditableField::typeCode ? finder->typeCode() : finder->creatorCode());
        }
        }
    }
    case EditableField::owner:
    case EditableField::group: {
        const auto posix = fileSystem.posixAttributes(*shown);
        if (!posix) {
            return false;
        }
        const auto text = fieldValueAs<QString>(value);
        return text && *text == (field == EditableField::owner ? posix->owner() : posix->group());
    }
    }
    return false;
}

void InfoWindowState::recordChange(EditableField field, const FieldValue& value) {
    // Setting a field back to its disk value withdraws the edit. With "a.txt" on disk, typing
    // "b.txt" records a change and typing "a.txt" again erases it.
    if (isFieldResetBy(field, value)) {
        changes.erase(field);
    } else {
        changes[field] = value;
    }
}

void InfoWindowState::react(const Event& event) {
    if (const auto* initialized = eventAs<Initialized>(event)) {
        paths = initialized->paths;
        // A new list makes earlier renames irrelevant; the same rename arriving later is a new one
        // and must be applied.
        lastRenames.reset();
    } else if (const auto* loaded = eventAs<WindowLoaded>(event)) {
        window = loaded->window;
    } else if (const auto* updated = eventAs<FieldUpdated>(event)) {
        recordChange(updated->field, updated->value);
    } else if (const auto* several = eventAs<FieldsUpdated>(event)) {
        for (const auto& [field, value] : several->update) {
            recordChange(field, value);
        }
    } else if (eventAs<InterfaceInvalidated>(event)) {
        lastUpdate = QDateTime::currentDateTimeUtc();
    } else if (eventAs<StateReset>(event)) {
        changes.clear();
        applyFailure.reset();
    } else if (const auto* applied = eventAs<ChangesApplied>(event)) {
        // The replacement takes the shown item's slot, so displayed stays valid. Forgetting
        // lastRenames matters here: after a rename of a to b, an edit applied in the window may
        // turn b back into a, and a second rename of a to b must not be taken for a repeat.
        if (applied->replacementPath && shownPath()) {
            paths.replace(static_cast<std::size_t>(displayed), *applied->replacementPath);
            lastRenames.reset();
        }
        changes.clear();
        applyFailure.reset();
    } else if (const auto* failed = eventAs<ChangesFailed>(event)) {
        LOG_ERROR("failed to apply changes. path={} err={}", shownPath() ? shownPath()->url().path() : QString(),
                  failed->error);
        // The changes are left in place, so the user's edits survive a failed Apply.
        applyFailure = failed->error;
    } else if (const auto* selected = eventAs<SelectedPathUpdated>(event)) {
        const auto found = std::find(paths.begin(), paths.end(), selected->path);
        if (found != paths.end()) {
            displayed = static_cast<int>(found - paths.begin());
        }
        changes.clear();
        applyFailure.reset();
    } else if (const auto* trashed = eventAs<ItemsTrashed>(event)) {
        removeTrashed(*trashed);
    } else if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
        applyRenames(renamed->renames);
    }
}

void InfoWindowState::removeTrashed(const ItemsTrashed& trashed) {
    // An error does not end the work: the items that are listed did go to the Trash and still have
    // to leave the window.
    if (trashed.error) {
        LOG_ERROR("failed to delete some items. error={}", *trashed.error);
    }
    const auto isTrashed = [&trashed](const Path& path) {
        return std::find(trashed.items.begin(), trashed.items.end(), path) != trashed.items.end();
    };
    std::vector<Path> remaining;
    // The shown item's place among the remaining items: where it stays, or where the item that followed it
    // moves up to.
    int shownIndex = 0;
    // With items a, b, c, d and c shown (displayed 2), trashing b leaves a, c, d and shownIndex 1,
    // still c. Trashing c itself leaves a, b, d and shownIndex 2, which is d.
    for (std::size_t index = 0; index < paths.size(); ++index) {
        if (isTrashed(paths[index])) {
            continue;
        }
        if (static_cast<int>(index) < displayed) {
            ++shownIndex;
        }
        remaining.push_back(paths[index]);
    }
    // Must run before displayed and paths change, because it asks about the item shown until now.
    // Edits survive only if that item does.
    const auto shown = shownPath();
    if (!shown || isTrashed(*shown)) {
        changes.clear();
        applyFailure.reset();
    }
    if (remaining.empty()) {
        displayed = -1;
        return;
    }
    if (displayed >= 0) {
        // The limit matters when the last item was shown and trashed: with d shown out of a, b, c,
        // d, shownIndex is 3 but the last remaining index is 2, so c is shown.
        displayed = std::min(shownIndex, static_cast<int>(remaining.size()) - 1);
    }
    paths = std::move(remaining);
}

void InfoWindowState::applyRenames(const PathRenames& renames) {
    // Set before the test for a repeat, so even a second delivery of the same renames makes the
    // state differ.
    lastUpdate = QDateTime::currentDateTimeUtc();
    if (lastRenames && *lastRenames == renames) {
        return;
    }
    lastRenames = renames;
    // One pass against the paths as they were, so that chained renames (a to ax, ax to axx) each land on
    // the item they name.
    paths.replaceEach([&renames](const Path& path) -> std::optional<Path> {
        const auto rename = renames.find(path);
        return rename == renames.end() ? std::nullopt : std::optional<Path>(rename->second);
    });
}

} // namespace tarrowin
