/*
 * Sorts the mount list once into two refusal sets, then answers each folder from those and a
 * sharded record of visited folders.
 */
#include "FindWindow/Search/SearchBoundary.h"

namespace tarrowin {

SearchBoundary::SearchBoundary(const QList<Mount>& mounts) {
    for (const Mount& mount : mounts) {
        if (MountTable::isPseudoFileSystem(mount.fileSystemType) ||
            MountTable::isNetworkFileSystem(mount.fileSystemType)) {
            m_refusedMountPoints.insert(mount.mountPoint);
            m_refusedDevices.insert(mount.device);
        }
    }
}

bool SearchBoundary::mayEnter(const FolderIdentity& folder, dev_t rootDevice) {
    // Tested before recording, so a refused folder is never marked visited.
    if (folder.device != rootDevice && m_refusedDevices.contains(folder.device))
        return false;
    // Equal folders hash to one shard, so its lock alone makes lookup and insertion a single step.
    Shard& shard = m_shards[qHash(folder) % shardCount];
    const std::lock_guard lock(shard.mutex);
    if (shard.visited.contains(folder))
        return false;
    shard.visited.insert(folder);
    return true;
}

} // namespace tarrowin
