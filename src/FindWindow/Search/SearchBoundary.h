#pragma once

#include "Platform/FolderIdentity.h"
#include "Platform/MountTable.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <array>
#include <mutex>

namespace tarrowin {

// Where the walks of one search may go, shared by all of them: into each folder once (by device and inode,
// so a folder reached from two roots or through a bind mount is walked once), and never onto a pseudo or
// network file system below a root. Those are refused by their mount point's path, before anything looks at
// the mount point itself, and by their device, for a mount reached under another path. Safe from any thread.
class SearchBoundary {
public:
    explicit SearchBoundary(const QList<Mount>& mounts);

    // A folder below a root whose path is the mount point of a pseudo or network file system.
    bool isRefusedMountPoint(const QByteArray& path) const { return m_refusedMountPoints.contains(path); }

    // Marks the folder visited. False when some walk visited it before, or when it lies on a refused file
    // system that is not the root's own (a folder the user chose is walked wherever it lives).
    bool mayEnter(const FolderIdentity& folder, dev_t rootDevice);

private:
    QSet<QByteArray> m_refusedMountPoints;
    QSet<dev_t> m_refusedDevices;
    // Every reader of every walk of the search asks for each folder it lists: the visited folders are kept in
    // shards, each under its own lock, so the readers seldom wait for one another.
    struct Shard {
        std::mutex mutex;
        QSet<FolderIdentity> visited;
    };
    static constexpr size_t shardCount = 32;
    std::array<Shard, shardCount> m_shards;
};

} // namespace tarrowin
