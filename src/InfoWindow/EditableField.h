#pragma once

#include <QString>

#include <optional>

namespace tarrowin {

// The attributes an Info window can edit. The raw value of each case is the tag of the control that edits it,
// so a control handler turns its tag into the field with `editableFieldFromTag`.
//
// The value that travels with each field (in `FieldUpdated`, and under the field in the pending changes):
//   name                       QString
//   icon                       QIcon
//   tags                       QSet<FinderTag>
//   hiddenExtension, nameLocked, fileLocked, invisible, stationary   bool
//   created, modified          FileTime
//   accessed                   FileTime, or the absent value (the "none" choice)
//   owner, group               QString (a user or group name)
//   ownerPermissions, groupPermissions, globalPermissions            FilePermissions
//   typeCode, creatorCode      QString (four characters), or the absent value (no code)
enum class EditableField : int {
    name = 1,
    icon = 2,
    tags = 3,
    hiddenExtension = 4,
    nameLocked = 5,
    fileLocked = 6,
    invisible = 7,
    stationary = 8,
    created = 9,
    modified = 10,
    accessed = 11,
    owner = 12,
    group = 13,
    ownerPermissions = 14,
    groupPermissions = 15,
    globalPermissions = 16,
    typeCode = 17,
    creatorCode = 18,
};

// The field a control's tag stands for; no field for any other number.
std::optional<EditableField> editableFieldFromTag(int tag);

// The case name, as log lines show it ("hiddenExtension").
QString caseName(EditableField field);

// Whether Apply can write a pending value of the field to disk. The others (icon, tags, the locks,
// stationery, owner, group and permissions) have no writer behind them.
bool isWritableOnApply(EditableField field);

} // namespace tarrowin
