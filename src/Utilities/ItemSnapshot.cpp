/*
 * Gathers an item's status and Finder information in one read and answers questions about the item
 * from them. read gives up on an empty URL or an unreadable status before it touches any
 * attribute. The attribute reader is shared and may be released later, so the methods that need it
 * make a new one when it is gone.
 */
#include "Utilities/ItemSnapshot.h"

#include "Platform/FileKinds.h"
#include "Platform/HiddenFlag.h"

#include <sys/xattr.h>

namespace tarrowin {

std::optional<ItemSnapshot> ItemSnapshot::read(const Path& path) {
    if (path.url().isEmpty())
        return std::nullopt;
    auto status = FileStatus::read(path.url().pathBytes(), false);
    if (!std::holds_alternative<FileStatus>(status))
        return std::nullopt;
    auto attributes = std::make_shared<ItemAttributeReader>(path.url().pathBytes());
    const FinderInfo finderInfo = FinderInfo::read(*attributes);
    return ItemSnapshot{path, std::get<FileStatus>(status), finderInfo, std::move(attributes)};
}

bool ItemSnapshot::isHidden() const {
    return HiddenFlag::isHidden(path.url().pathBytes()) || finderInfo.hasFlag(FinderInfo::invisibleFlag);
}

bool ItemSnapshot::isAlias() const { return status.isSymbolicLink() || finderInfo.hasFlag(FinderInfo::aliasFlag); }

bool ItemSnapshot::isPackage() const {
    return FileKinds::isPackage(path.url().pathBytes(), status.isDirectory(),
                                finderInfo.hasFlag(FinderInfo::bundleFlag));
}

qint64 ItemSnapshot::resourceForkSize() const {
    if (!status.isRegularFile())
        return 0;
    const QByteArray itemPath = path.url().pathBytes();
    // A null buffer of size 0 asks for the attribute's size without fetching its bytes. A negative
    // result leads on to the sidecar.
    const ssize_t size = ::getxattr(itemPath.constData(), "user.com.apple.ResourceFork", nullptr, 0);
    if (size >= 0)
        return size;
    // This method is const, so a replacement reader serves this call only, while attributeReader
    // stores the one it makes.
    const std::shared_ptr<ItemAttributeReader> reader =
        attributes ? attributes : std::make_shared<ItemAttributeReader>(itemPath);
    if (const auto fork = reader->sidecarValue(AppleDoubleSidecar::resourceForkName))
        return fork->size();
    return 0;
}

ItemAttributeReader& ItemSnapshot::attributeReader() {
    if (!attributes)
        attributes = std::make_shared<ItemAttributeReader>(path.url().pathBytes());
    return *attributes;
}

} // namespace tarrowin
