#pragma once

#include "Platform/FolderIdentity.h"
#include "Platform/MountTable.h"

#include <QList>
#include <QSet>

#include <sys/stat.h>

namespace tarrowin {

// Where a walk below a folder may go: into each folder once, and onto another file system only when that is
// no pseudo or network file system. The file system the walk starts on is always allowed, so a folder the
// user chose is walked wherever it lives.
class WalkBoundary {
public:
    // The status of the folder the walk starts from, which counts as visited.
    explicit WalkBoundary(const struct stat& start);

    // For a folder met on the way (its own status, links not followed); marks it visited.
    bool mayEnter(const struct stat& folder);

private:
    bool isOrdinaryDevice(dev_t device);

    QSet<FolderIdentity> m_visited;
    QSet<dev_t> m_allowedDevices;
    QSet<dev_t> m_refusedDevices;
    QList<Mount> m_mounts;
    bool m_mountsRead = false;
};

} // namespace tarrowin
