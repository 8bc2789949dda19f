/*
 * Turns the numeric owner, group and mode of one item reading into names and permissions, once,
 * when the view is made.
 */
#include "Utilities/DefaultPosixAttributes.h"

#include "Platform/AccountNames.h"

namespace tarrowin {

std::shared_ptr<DefaultPosixAttributes> DefaultPosixAttributes::make(const Path& path) {
    const std::optional<ItemSnapshot> snapshot = ItemSnapshot::read(path);
    if (!snapshot)
        return nullptr;
    return std::make_shared<DefaultPosixAttributes>(*snapshot);
}

DefaultPosixAttributes::DefaultPosixAttributes(const ItemSnapshot& snapshot)
    : m_owner(AccountNames::userName(snapshot.status.owner).value_or(QStringLiteral("????"))),
      m_group(AccountNames::groupName(snapshot.status.group).value_or(QStringLiteral("????"))),
      m_permissions(FilePermissions(snapshot.status.mode).intersected(FilePermissions::readWriteBits)) {}

} // namespace tarrowin
