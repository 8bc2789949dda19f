/*
 * Keeps walks off pseudo and network file systems unless the search root is on the same device,
 * and admits each folder once however many walks reach it.
 */
#include "FindWindow/SearchBoundary.h"

namespace tarrowin {

SearchBoundary::SearchBoundary(const QList<Mount>& mounts)
{
    for (const Mount& mount : mounts) {
        if (MountTable::isPseudoFileSystem(mount.fileSystemType) || MountTable::isNetworkFileSystem(mount.fileSystemType)) {
            m_refusedMountPoints.insert(mount.mountPoint);
            m_refusedDevices.insert(mount.device);
        }
    }
}

bool SearchBoundary::mayEnter(const FolderIdentity& folder, dev_t rootDevice)
{
    if (folder.device != rootDevice && m_refusedDevices.contains(folder.device))
        return false;
    // Lookup and insertion share one lock, so two threads cannot both be admitted to the same
    // folder.
    const std::lock_guard lock(m_mutex);
    if (m_visited.contains(folder))
        return false;
    m_visited.insert(folder);
    return true;
}

} // namespace tarrowin
