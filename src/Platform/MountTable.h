#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

#include <optional>

namespace tarrowin {

// One mounted file system as the kernel lists it.
struct Mount {
    QByteArray mountPoint; // the folder, in the file system's bytes
    QByteArray fileSystemType;
    dev_t device = 0;
};

// The mounted file systems, from /proc/self/mountinfo, in the kernel's order.
class MountTable {
public:
    // Reads the table now; an unreadable table gives an empty list.
    static QList<Mount> read();
    // Parses the text of a mountinfo file; lines that do not parse are skipped.
    static QList<Mount> parse(const QByteArray& mountInfo);

    // Kernel interfaces that hold no user files (proc, sysfs, cgroups, ...).
    static bool isPseudoFileSystem(const QByteArray& type);
    // File systems whose items live on another machine.
    static bool isNetworkFileSystem(const QByteArray& type);
    // Memory-backed and image file systems that are no volume of the user's (tmpfs, squashfs, ...).
    static bool isHiddenFromVolumeList(const QByteArray& type);

    // The mount holding the item at the path (its device and the longest mount point over it), or absent.
    static std::optional<Mount> mountContaining(const QList<Mount>& mounts, const QByteArray& path);

    // The volume label of a mount, else the last component of its folder ("/" for the root).
    static QString volumeName(const Mount& mount);
};

} // namespace tarrowin
