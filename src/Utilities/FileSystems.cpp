/*
 * Provides the single shared file system and builds volumes from the mount table. The table is
 * read on each request, so the results follow mounts as they come and go, and every volume's path
 * refers to the shared system.
 */
#include "Utilities/FileSystems.h"

#include "Platform/MountTable.h"
#include "Utilities/DefaultFileSystem.h"

#include <QFileInfo>

namespace tarrowin {

FileSystem& FileSystems::defaultSystem() {
    static DefaultFileSystem shared(QStringLiteral("/"));
    return shared;
}

Volume FileSystems::rootVolume() {
    FileSystem& system = defaultSystem();
    const QList<Mount> mounts = MountTable::read();
    const std::optional<Mount> root = MountTable::mountContaining(mounts, "/");
    // If the table lists no mount for "/", a bare stand-by entry still yields a name, so a root
    // volume is returned in every case.
    const QString name = MountTable::volumeName(root.value_or(Mount{"/", {}, 0}));
    return Volume{name, Path(system, FileUrl::fromBytesExactly("/")), true};
}

QList<Volume> FileSystems::mountedVolumes() {
    FileSystem& system = defaultSystem();
    QList<Volume> volumes;
    for (const Mount& mount : MountTable::read()) {
        const bool isRoot = mount.mountPoint == "/";
        // The root is exempt from both filters, so it stays listed whatever its file system type.
        if (!isRoot && (MountTable::isPseudoFileSystem(mount.fileSystemType) ||
                        MountTable::isHiddenFromVolumeList(mount.fileSystemType)))
            continue;
        const FileUrl url = FileUrl::fromPathBytes(mount.mountPoint);
        // Files mounted over files (as containers do) are no volumes.
        if (!url.hasDirectoryPath())
            continue;
        const Volume volume{MountTable::volumeName(mount), Path(system, url),
                            isRoot || !MountTable::isNetworkFileSystem(mount.fileSystemType)};
        // A volume equal to one already listed is skipped, which keeps the first one's place in
        // the order.
        if (!volumes.contains(volume))
            volumes.append(volume);
    }
    return volumes;
}

} // namespace tarrowin
