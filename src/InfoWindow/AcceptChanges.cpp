/*
 * Applies the info window's pending changes to the shown item, aiming to leave it as it was if a
 * step fails. Refusals come first: fields that cannot be written here, values of the wrong type,
 * an unusable name. The attributes are then read, copied and edited, the basic and Finder records
 * are written, and the rename comes last. A failure sends ChangesFailed, after an attempt to
 * restore the old records if writing had begun; success sends ChangesApplied and tells the other
 * windows of a new name.
 */
#include "InfoWindow/AcceptChanges.h"

#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"

#include "Components/LogBackend.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "Platform/FileSystemError.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/Localizable.h"
#include "Utilities/MutableAppleAttributes.h"
#include "Utilities/MutableBasicAttributes.h"

#include <QLocale>
#include <QStringList>

#include <optional>

namespace tarrowin {

namespace {

QString localizedText(const char* text) { return localized(QString::fromUtf8(text), QStringLiteral("AcceptChanges")); }

// What the user calls each field, for the message that says what could not be applied.
QString label(EditableField field) {
    switch (field) {
    case EditableField::name:
        return localizedText("name");
    case EditableField::icon:
        return localizedText("icon");
    case EditableField::tags:
        return localizedText("tags");
    case EditableField::hiddenExtension:
        return localizedText("hidden extension");
    case EditableField::nameLocked:
        return localizedText("name lock");
    case EditableField::fileLocked:
        return localizedText("lock");
    case EditableField::invisible:
        return localizedText("visibility");
    case EditableField::stationary:
        return localizedText("stationery pad");
    case EditableField::created:
        return localizedText("creation date");
    case EditableField::modified:
        return localizedText("modification date");
    case EditableField::accessed:
        return localizedText("access date");
    case EditableField::owner:
        return localizedText("owner");
    case EditableField::group:
        return localizedText("group");
    case EditableField::ownerPermissions:
        return localizedText("owner's permissions");
    case EditableField::groupPermissions:
        return localizedText("group's permissions");
    case EditableField::globalPermissions:
        return localizedText("everyone's permissions");
    case EditableField::typeCode:
        return localizedText("type code");
    case EditableField::creatorCode:
        return localizedText("creator code");
    }
    return caseName(field);
}

// Text for the log: "nil" for an invalid value, and the type's name where the value has no text to
// show.
QString describe(const FieldValue& value) {
    if (!value.isValid()) {
        return QStringLiteral("nil");
    }
    const QString text = value.toString();
    return text.isEmpty() ? QString::fromUtf8(value.typeName()) : text;
}

// Why pending changes cannot be applied, found before anything is read or written.
struct Refusals {
    // Labels of the fields refused, kept apart because each list has its own message. Unwritable
    // fields are reported first, and malformed ones only when there are none.
    QStringList unwritable;
    QStringList malformed;
};

// Whether the value has the type the field's writer takes.
bool isWellFormed(EditableField field, const FieldValue& value) {
    switch (field) {
    case EditableField::name:
        return fieldValueAs<QString>(value).has_value();
    case EditableField::hiddenExtension:
    case EditableField::invisible:
        return fieldValueAs<bool>(value).has_value();
    // Neither date can be removed: every item has an access date, and Linux records no absent creation date.
    case EditableField::created:
    case EditableField::modified:
    case EditableField::accessed:
        return fieldValueAs<FileTime>(value).has_value();
    case EditableField::typeCode:
    case EditableField::creatorCode:
        return optionalFieldValueAs<QString>(value).has_value();
    // A field without a case here is refused whatever its value. Making another field writable
    // therefore takes a case here as well as one in edit().
    default:
        return false;
    }
}

// Goes through all the changes instead of stopping at the first refusal, so that one message can
// name every field concerned. An unwritable field is not tested for its value as well, so it lands
// in one list only.
Refusals refusals(const Path& path, const FieldChanges& changes) {
    Refusals result;
    for (const auto& [field, value] : changes) {
        if (!isWritableOnApply(field)) {
            LOG_WARNING("unhandled update. item={} field={} value={}", path.description(), caseName(field),
                        describe(value));
            result.unwritable << label(field);
        } else if (!isWellFormed(field, value)) {
            LOG_WARNING("unusable value. item={} field={} value={}", path.description(), caseName(field),
                        describe(value));
            result.malformed << label(field);
        }
    }
    return result;
}

// Puts the well-formed, writable changes into the editable copies; gives the new name, if one is pending.
std::optional<QString> edit(const FieldChanges& changes, MutableBasicAttributes& basic,
                            MutableAppleAttributes& finder) {
    std::optional<QString> newName;
    for (const auto& [field, value] : changes) {
        switch (field) {
        case EditableField::name:
            // The name belongs to neither attribute record, so it is handed back for the separate
            // rename step.
            newName = value.toString();
            break;
        case EditableField::hiddenExtension:
            basic.setExtensionHidden(value.toBool());
            break;
        case EditableField::invisible:
            basic.setInvisible(value.toBool());
            break;
        case EditableField::created:
            basic.setCreationDate(value.value<FileTime>());
            break;
        case EditableField::modified:
            basic.setLastModifiedDate(value.value<FileTime>());
            break;
        case EditableField::accessed:
            basic.setLastAccessedDate(value.value<FileTime>());
            break;
        case EditableField::typeCode:
            // The dereference relies on refusals() having run first: a code for which this
            // conversion gives nothing never gets here.
            finder.setTypeCode(*optionalFieldValueAs<QString>(value));
            break;
        case EditableField::creatorCode:
            finder.setCreatorCode(*optionalFieldValueAs<QString>(value));
            break;
        // The remaining fields have been refused by now, so no change is dropped unnoticed here.
        default:
            break;
        }
    }
    return newName;
}

// Writes back the values read before the Apply, for each writer that was started (a failing one may have
// written part of its record).
void rollback(const Path& path, MutableBasicAttributes basic, const MutableAppleAttributes& finder, bool basicAttempted,
              bool finderAttempted) {
    // The basic attributes are this function's own copy, because they are marked as changed below;
    // the Finder attributes are passed on unaltered.
    FileSystem& fileSystem = path.fileSystem();
    if (basicAttempted) {
        // The writer only writes a record marked as changed.
        basic.setLastModifiedDate(basic.lastModifiedDate());
        // A failed restore is logged and not passed on, so the Finder attributes still get their
        // turn and the user sees the error that caused the rollback.
        try {
            fileSystem.updateBasicAttributes(path, basic);
        } catch (const std::exception& error) {
            LOG_ERROR("failed to rollback basic attributes. path={} error={}", path.description(), error.what());
        }
    }
    if (finderAttempted) {
        try {
            fileSystem.updateFinderAttributes(path, finder);
        } catch (const std::exception& error) {
            LOG_ERROR("failed to rollback finder attributes. path={} error={}", path.description(), error.what());
        }
    }
}

// A FileSystemError brings its own localised description; other exceptions offer only what(), read
// in the local 8-bit encoding.
QString describe(const std::exception& error) {
    if (const auto* fileSystemError = dynamic_cast<const FileSystemError*>(&error)) {
        return fileSystemError->localizedDescription();
    }
    return QString::fromLocal8Bit(error.what());
}

} // namespace

// The result is dropped here because the outcome reaches the store as an event.
void AcceptChanges::execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const {
    apply(state, core);
}

// Gives true once the changes have been applied. On each return exactly one of ChangesFailed and
// ChangesApplied has been sent, so callers need not report the outcome themselves.
bool AcceptChanges::apply(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) {
    // Sends the message and gives false, so that each early exit reports and returns in one
    // statement.
    const auto fail = [&core](QString error) {
        core->send(ChangesFailed(std::move(error)));
        return false;
    };
    const auto shown = state.shownPath();
    if (!shown) {
        return fail(localizedText("No item is shown."));
    }
    const Path& path = *shown;
    FileSystem& fileSystem = path.fileSystem();
    const QString name = InfoWindowState::nameOf(path);

    // One refused field stops the whole Apply, the acceptable changes included. Nothing has been
    // written at this stage, so there is nothing to roll back.
    const Refusals refused = refusals(path, state.changes);
    if (!refused.unwritable.isEmpty()) {
        return fail(localizedText("The %1 of \u201C%2\u201D cannot be changed here.")
                        .arg(QLocale().createSeparatedList(refused.unwritable), name));
    }
    if (!refused.malformed.isEmpty()) {
        return fail(localizedText("The %1 of \u201C%2\u201D cannot be set to the value chosen.")
                        .arg(QLocale().createSeparatedList(refused.malformed), name));
    }
    const auto pendingName = state.changes.find(EditableField::name);
    // An item without a parent is treated as lying in the root of its file system.
    const auto parent = path.parent().value_or(fileSystem.rootPath());
    // Building the destination URL is the test of the name: appending gives nothing for one it
    // cannot use. Testing before the writes keeps a bad name from disturbing the attributes, and
    // the rename below relies on it when it dereferences the same result.
    if (pendingName != state.changes.end() && !parent.url().appending(pendingName->second.toString())) {
        return fail(localizedText("\u201C%1\u201D cannot be used as a name for \u201C%2\u201D.")
                        .arg(pendingName->second.toString(), name));
    }

    // The values before the changes, copied now: a view reads some of its values from the item on every call,
    // so after a write it would no longer tell what to restore.
    const auto basicView = fileSystem.basicAttributes(path);
    const auto finderView = fileSystem.finderAttributes(path);
    // Both records are needed even if only one is to change, since both are copied for editing and
    // for the rollback.
    if (!basicView || !finderView) {
        return fail(localizedText("\u201C%1\u201D can no longer be read.").arg(name));
    }
    // These two copies stay unedited for the rollback. The edits go into the second pair, whose
    // change marks decide which writers run.
    const MutableBasicAttributes basicBefore(*basicView);
    const MutableAppleAttributes finderBefore(*finderView);
    MutableBasicAttributes basic = basicBefore;
    MutableAppleAttributes finder = finderBefore;
    const std::optional<QString> newName = edit(state.changes, basic, finder);

    // Each flag is set before its writer is called, so a writer that fails halfway is rolled back
    // too. If the basic write succeeds and the Finder write throws, both flags are set and both
    // records are restored; if the basic write throws, the Finder record is left alone.
    bool basicAttempted = false;
    bool finderAttempted = false;
    try {
        if (basic.hasChanges()) {
            basicAttempted = true;
            fileSystem.updateBasicAttributes(path, basic);
        }
        if (finder.hasChanges()) {
            finderAttempted = true;
            fileSystem.updateFinderAttributes(path, finder);
        }
    } catch (const std::exception& error) {
        rollback(path, basicBefore, finderBefore, basicAttempted, finderAttempted);
        return fail(describe(error));
    }

    std::optional<Path> replacement;
    if (newName) {
        const Path destination(parent.fileSystem(), *parent.url().appending(*newName));
        // The rename follows the attribute writes because they, like the rollback, reach the item
        // by its old path. With a new date and a new name pending, a failed move puts the old date
        // back.
        const MoveResult moved = fileSystem.move(path, destination);
        if (!moved.succeeded()) {
            LOG_ERROR("unable to rename file. path={} destination={} error={}", path.description(),
                      destination.description(), moved.error().localizedDescription());
            rollback(path, basicBefore, finderBefore, basicAttempted, finderAttempted);
            return fail(moved.error().localizedDescription());
        }
        // Made again now that the item is there: a folder's URL ends in "/".
        replacement = Path(parent.fileSystem(), parent.url().appending(*newName).value_or(destination.url()));
    }
    // The replacement is empty when no rename was pending. This window's store gets its event
    // before the other windows hear of the new name.
    core->send(ChangesApplied(replacement));
    if (replacement) {
        // Every other window showing the item follows it to its new name.
        if (auto* delegate = AppDelegate::shared()) {
            // The pair gives the old path first, by which a window can recognise the item it
            // shows, and then the new one.
            delegate->reactor->send(ApplicationEvents::itemsRenamed({{path, *replacement}}));
        }
    }
    return true;
}

} // namespace tarrowin
