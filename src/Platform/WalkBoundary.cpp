/*
 * Judges each folder a walk meets by its device first and its identity second. Verdicts on devices
 * and the folders entered are both remembered, so a device is judged once and a folder met again
 * is refused.
 */
#include "Platform/WalkBoundary.h"

namespace tarrowin {

WalkBoundary::WalkBoundary(const struct stat& start) {
    m_allowedDevices.insert(start.st_dev);
    m_visited.insert({start.st_dev, start.st_ino});
}

bool WalkBoundary::mayEnter(const struct stat& folder) {
    if (!m_allowedDevices.contains(folder.st_dev)) {
        if (m_refusedDevices.contains(folder.st_dev))
            return false;
        if (!isOrdinaryDevice(folder.st_dev)) {
            m_refusedDevices.insert(folder.st_dev);
            return false;
        }
        m_allowedDevices.insert(folder.st_dev);
    }
    const FolderIdentity identity{folder.st_dev, folder.st_ino};
    if (m_visited.contains(identity))
        return false;
    m_visited.insert(identity);
    return true;
}

bool WalkBoundary::isOrdinaryDevice(dev_t device) {
    // The mount table is read once, when a device other than the start's first turns up; later
    // mounts are not seen.
    if (!m_mountsRead) {
        m_mounts = MountTable::read();
        m_mountsRead = true;
    }
    for (const Mount& mount : m_mounts) {
        if (mount.device == device)
            return !MountTable::isPseudoFileSystem(mount.fileSystemType) &&
                   !MountTable::isNetworkFileSystem(mount.fileSystemType);
    }
    // A device the table does not list counts as ordinary.
    return true;
}

} // namespace tarrowin
