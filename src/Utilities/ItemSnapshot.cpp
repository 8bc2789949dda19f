#include "Utilities/ItemSnapshot.h"

#include "Platform/AppleDoubleSidecar.h"
#include "Platform/FileKinds.h"
#include "Platform/HiddenFlag.h"

#include <sys/xattr.h>

namespace tarrowin {

std::optional<ItemSnapshot> ItemSnapshot::read(const Path& path)
{
    if (path.url().isEmpty())
        return std::nullopt;
    auto status = FileStatus::read(path.url().pathBytes(), false);
    if (!std::holds_alternative<FileStatus>(status))
        return std::nullopt;
    return ItemSnapshot{path, std::get<FileStatus>(status), FinderInfo::read(path.url().pathBytes())};
}

bool ItemSnapshot::isHidden() const
{
    return HiddenFlag::isHidden(path.url().pathBytes()) || finderInfo.hasFlag(FinderInfo::invisibleFlag);
}

bool ItemSnapshot::isAlias() const
{
    return status.isSymbolicLink() || finderInfo.hasFlag(FinderInfo::aliasFlag);
}

bool ItemSnapshot::isPackage() const
{
    return FileKinds::isPackage(path.url().pathBytes(), status.isDirectory(), finderInfo.hasFlag(FinderInfo::bundleFlag));
}

qint64 ItemSnapshot::resourceForkSize() const
{
    if (!status.isRegularFile())
        return 0;
    const QByteArray itemPath = path.url().pathBytes();
    const ssize_t size = ::getxattr(itemPath.constData(), "user.com.apple.ResourceFork", nullptr, 0);
    if (size >= 0)
        return size;
    if (const auto fork = AppleDoubleSidecar::attribute(itemPath, AppleDoubleSidecar::resourceForkName))
        return fork->size();
    return 0;
}

} // namespace tarrowin
