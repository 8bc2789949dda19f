#pragma once

#include "Utilities/ItemSnapshot.h"
#include "Utilities/PosixFileAttributeView.h"

#include <memory>

namespace tarrowin {

// The POSIX view the default file system makes, a snapshot of the item itself (a link as a link).
class DefaultPosixAttributes : public PosixFileAttributeView {
public:
    static std::shared_ptr<DefaultPosixAttributes> make(const Path& path);

    explicit DefaultPosixAttributes(const ItemSnapshot& snapshot);

    QString owner() const override { return m_owner; }
    QString group() const override { return m_group; }
    FilePermissions permissions() const override { return m_permissions; }

private:
    QString m_owner;
    QString m_group;
    FilePermissions m_permissions;
};

} // namespace tarrowin
