/*
 * Turns the kernel's mount list into Mount records and answers questions about them: which one
 * holds a path, what kind of file system a type is, and what name to show. read() passes the
 * kernel's text to parse(), while mountContaining() searches the list its caller hands in, so its
 * answer is only as fresh as that list.
 */
#include "Platform/MountTable.h"

#include <QFile>
#include <QSet>
#include <QCoreApplication>
#include <QStorageInfo>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tarrowin {

namespace {

// mountinfo writes space, tab, newline and backslash as a backslash and three octal digits.
QByteArray unescapeOctal(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // The last of the three digits, at i + 3, must still lie inside the field; a shorter tail
        // is copied unchanged. "My\040Disk" becomes "My Disk".
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            // Three octal digits reach 511, which is no byte, so from 256 up the backslash is kept
            // as an ordinary character.
            if (ok && digits.size() == 3 && value < 256) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Compares text only, without resolving links. The character after the folder must be a slash, so
// "/mnt/usb2" is not under "/mnt/usb"; "/" needs its own case because it already ends in that
// slash.
bool isUnder(const QByteArray& path, const QByteArray& folder) {
    if (folder == "/")
        return path.startsWith('/');
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

} // namespace

QList<Mount> MountTable::parse(const QByteArray& mountInfo) {
    QList<Mount> mounts;
    for (const QByteArray& line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the "-" varies, so the type is found from the
        // separator: in "36 25 8:1 / /data rw - ext4 /dev/sda1 rw" it is field 6 and the type
        // field 7. A missing separator gives -1 and fails the same test as one that comes too
        // early.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 7 || separator < 6 || separator + 1 >= fields.size())
            continue;
        const QList<QByteArray> majorMinor = fields[2].split(':');
        if (majorMinor.size() != 2)
            continue;
        bool majorOk = false;
        bool minorOk = false;
        const unsigned major = majorMinor[0].toUInt(&majorOk);
        const unsigned minor = majorMinor[1].toUInt(&minorOk);
        if (!majorOk || !minorOk)
            continue;
        // Unescaped only after the split, or a space in a mount point would have shifted the
        // fields. The device number is built in the form stat() reports, which mountContaining()
        // compares.
        mounts.append({unescapeOctal(fields[4]), unescapeOctal(fields[separator + 1]), ::makedev(major, minor)});
    }
    return mounts;
}

QList<Mount> MountTable::read() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file reports size 0, so read until it ends.
    return parse(file.readAll());
}

bool MountTable::isPseudoFileSystem(const QByteArray& type) {
    static const QSet<QByteArray> types{
        "proc",        "sysfs",    "devtmpfs",   "devpts",   "cgroup",    "cgroup2", "pstore",          "bpf",
        "debugfs",     "tracefs",  "securityfs", "configfs", "fusectl",   "mqueue",  "hugetlbfs",       "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",     "selinuxfs", "nfsd",    "fuse.gvfsd-fuse", "fuse.portal"};
    return types.contains(type);
}

bool MountTable::isNetworkFileSystem(const QByteArray& type) {
    // Whole names are compared, so a FUSE variant needs an entry of its own beside the plain one.
    static const QSet<QByteArray> types{
        "nfs",  "nfs4",   "cifs",      "smb3",      "smbfs",          "sshfs",     "fuse.sshfs",  "9p",
        "afs",  "ceph",   "fuse.ceph", "glusterfs", "fuse.glusterfs", "davfs",     "fuse.davfs2", "ncpfs",
        "coda", "lustre", "orangefs",  "beegfs",    "fuse.rclone",    "fuse.s3fs", "gfs2",        "ocfs2"};
    return types.contains(type);
}

bool MountTable::isHiddenFromVolumeList(const QByteArray& type) {
    static const QSet<QByteArray> types{"tmpfs", "ramfs", "squashfs", "overlay"};
    return types.contains(type);
}

// Absent when the path cannot be examined or no mount has its device. stat() follows symbolic
// links, so the device is that of the target.
std::optional<Mount> MountTable::mountContaining(const QList<Mount>& mounts, const QByteArray& path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return std::nullopt;
    std::optional<Mount> best;
    std::optional<Mount> sameDevice;
    for (const Mount& mount : mounts) {
        if (mount.device != status.st_dev)
            continue;
        // Kept for a path whose text lies under no mount of its device, such as a link leading to
        // another disk.
        sameDevice = mount;
        // One device can be mounted in several places: with "/" and "/home" both matching,
        // "/home/a" takes the longer "/home". On equal length the later entry wins, being the one
        // mounted on top.
        if (isUnder(path, mount.mountPoint) && (!best || mount.mountPoint.size() >= best->mountPoint.size()))
            best = mount;
    }
    return best ? best : sameDevice;
}

QString MountTable::volumeName(const Mount& mount) {
    const QStorageInfo storage(QString::fromUtf8(mount.mountPoint));
    if (storage.isValid() && !storage.name().isEmpty())
        return storage.name();
    // The start-up volume seldom has a label here, and "/" has no last component to stand in for one; the
    // windows put the volume's name straight before a folder's path, so "/" would read "//home".
    if (mount.mountPoint == "/")
        return QCoreApplication::translate("FileSystem", "Computer");
    // "/media/BACKUP" gives "BACKUP".
    return QString::fromUtf8(mount.mountPoint.mid(mount.mountPoint.lastIndexOf('/') + 1));
}

} // namespace tarrowin
