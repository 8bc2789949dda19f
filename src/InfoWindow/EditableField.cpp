/*
 * Maps the editable fields to and from plain values: a control's tag to a field, a field to its
 * log name, and a field to whether Apply writes it. The functions keep no state, and the numbers
 * they rely on are the enum's raw values.
 */
#include "InfoWindow/EditableField.h"

namespace tarrowin {

// Checking just the two ends works because the raw values run from 1 to 18 without a gap; a new
// field must continue the run and move the upper bound. A control with no tag property reads as 0
// and so gives no field.
std::optional<EditableField> editableFieldFromTag(int tag) {
    if (tag < static_cast<int>(EditableField::name) || tag > static_cast<int>(EditableField::creatorCode)) {
        return std::nullopt;
    }
    return static_cast<EditableField>(tag);
}

QString caseName(EditableField field) {
    // With no default case, a compiler that warns about unhandled enumerators points here when a
    // field is added.
    switch (field) {
    case EditableField::name:
        return QStringLiteral("name");
    case EditableField::icon:
        return QStringLiteral("icon");
    case EditableField::tags:
        return QStringLiteral("tags");
    case EditableField::hiddenExtension:
        return QStringLiteral("hiddenExtension");
    case EditableField::nameLocked:
        return QStringLiteral("nameLocked");
    case EditableField::fileLocked:
        return QStringLiteral("fileLocked");
    case EditableField::invisible:
        return QStringLiteral("invisible");
    case EditableField::stationary:
        return QStringLiteral("stationary");
    case EditableField::created:
        return QStringLiteral("created");
    case EditableField::modified:
        return QStringLiteral("modified");
    case EditableField::accessed:
        return QStringLiteral("accessed");
    case EditableField::owner:
        return QStringLiteral("owner");
    case EditableField::group:
        return QStringLiteral("group");
    case EditableField::ownerPermissions:
        return QStringLiteral("ownerPermissions");
    case EditableField::groupPermissions:
        return QStringLiteral("groupPermissions");
    case EditableField::globalPermissions:
        return QStringLiteral("globalPermissions");
    case EditableField::typeCode:
        return QStringLiteral("typeCode");
    case EditableField::creatorCode:
        return QStringLiteral("creatorCode");
    }
    // Reached only by a number outside the enum, which is then shown as its digits.
    return QString::number(static_cast<int>(field));
}

bool isWritableOnApply(EditableField field) {
    switch (field) {
    case EditableField::name:
    case EditableField::hiddenExtension:
    case EditableField::invisible:
    case EditableField::created:
    case EditableField::modified:
    case EditableField::accessed:
    case EditableField::typeCode:
    case EditableField::creatorCode:
        return true;
    // Listed one by one rather than left to a default, so that a new field calls for a decision.
    case EditableField::icon:
    case EditableField::tags:
    case EditableField::nameLocked:
    case EditableField::fileLocked:
    case EditableField::stationary:
    case EditableField::owner:
    case EditableField::group:
    case EditableField::ownerPermissions:
    case EditableField::groupPermissions:
    case EditableField::globalPermissions:
        return false;
    }
    return false;
}

} // namespace tarrowin
