/*
 * Holds owner, group and permissions in memory, either given directly or copied from another view,
 * and lets each be replaced separately. The setters write to no file, so a caller that needs to
 * know what was edited has to compare the values itself.
 */
#pragma once

#include "Utilities/PosixFileAttributeView.h"

namespace tarrowin {

// An editable copy of a POSIX view; plain values without a change flag.
class MutablePosixFileAttributes : public PosixFileAttributeView {
public:
    MutablePosixFileAttributes(QString owner, QString group, FilePermissions permissions)
        : m_owner(std::move(owner)), m_group(std::move(group)), m_permissions(permissions) {}
    explicit MutablePosixFileAttributes(const PosixFileAttributeView& view)
        : MutablePosixFileAttributes(view.owner(), view.group(), view.permissions()) {}

    QString owner() const override { return m_owner; }
    QString group() const override { return m_group; }
    FilePermissions permissions() const override { return m_permissions; }

    void setOwner(QString owner) { m_owner = std::move(owner); }
    void setGroup(QString group) { m_group = std::move(group); }
    void setPermissions(FilePermissions permissions) { m_permissions = permissions; }

private:
    QString m_owner;
    QString m_group;
    FilePermissions m_permissions;
};

} // namespace tarrowin
