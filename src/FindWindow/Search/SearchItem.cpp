/*
 * Answers questions about one item from the cheapest source that knows: what the listing or the
 * opened folder already told, then a cached result, then a system call. The type is settled first,
 * because most of the tests treat an item without a readable type as a plain no. Finder flags come
 * from an extended attribute or the sidecar and are kept after the first read. The caches are
 * filled inside const methods without a lock, so one item belongs to one thread at a time.
 */
#include "FindWindow/Search/SearchItem.h"

#include "Platform/FileKinds.h"
#include "Platform/FinderInfo.h"
#include "Platform/HiddenFlag.h"

#include <dirent.h>
#include <fcntl.h>
#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tarrowin {

namespace {

// An entry type that is not listed here, DT_UNKNOWN among them, stays unknown, and the item then
// reads its status when first asked.
std::optional<mode_t> typeOfEntry(unsigned char entryType) {
    switch (entryType) {
    case DT_DIR:
        return S_IFDIR;
    case DT_REG:
        return S_IFREG;
    case DT_LNK:
        return S_IFLNK;
    case DT_FIFO:
        return S_IFIFO;
    case DT_SOCK:
        return S_IFSOCK;
    case DT_CHR:
        return S_IFCHR;
    case DT_BLK:
        return S_IFBLK;
    default:
        return std::nullopt;
    }
}

} // namespace

bool SearchItem::Folder::lists(std::string_view name) const {
    // An empty set still counts as loaded, so a folder that lists nothing is not read again for
    // each entry.
    if (!m_hiddenNames) {
        const QList<QByteArray> listed = HiddenFlag::listedNames(m_path);
        m_hiddenNames.emplace(listed.begin(), listed.end());
    }
    // The raw-data wrapper copies nothing; it serves only this lookup, while the name's bytes are
    // alive.
    return !m_hiddenNames->isEmpty() &&
           m_hiddenNames->contains(QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size())));
}

std::optional<bool> SearchItem::Folder::hasSidecar(std::string_view name) const {
    // Absent means the listing's sidecars were never set, which sends the caller to the file
    // system; false means the listing has none for this name.
    if (!m_sidecarNames)
        return std::nullopt;
    return !m_sidecarNames->isEmpty() &&
           m_sidecarNames->contains(QByteArray::fromRawData(name.data(), static_cast<qsizetype>(name.size())));
}

SearchItem::SearchItem(const FileUrl& url) : m_ownPath(url.pathBytes()) {
    // The name is a view into the item's own path. For "/home/a.txt" the slash is at 5 and the
    // size is 11, so the name starts at 6 and has 11 - 5 - 1 = 5 bytes.
    const qsizetype slash = m_ownPath.lastIndexOf('/');
    m_name = std::string_view(m_ownPath.constData() + slash + 1, static_cast<size_t>(m_ownPath.size() - slash - 1));
}

SearchItem::SearchItem(const Opened& folder)
    : m_ownPath(folder.path),
      m_typeKnown(true),
      m_type(S_IFDIR),
      m_descriptor(folder.descriptor),
      m_listedHidden(folder.listedHidden),
      m_hasSidecar(folder.hasSidecar) {
    const qsizetype slash = m_ownPath.lastIndexOf('/');
    m_name = std::string_view(m_ownPath.constData() + slash + 1, static_cast<size_t>(m_ownPath.size() - slash - 1));
}

// The folder and the name's bytes are referred to, not copied, so both must outlive the item.
SearchItem::SearchItem(const Folder& folder, std::string_view name, unsigned char entryType)
    : m_folder(&folder), m_name(name) {
    if (const auto known = typeOfEntry(entryType)) {
        m_typeKnown = true;
        m_type = known;
    }
}

QByteArray SearchItem::path() const {
    if (!m_folder)
        return m_ownPath;
    QByteArray path = m_folder->path();
    // The root's path already ends in a slash: "/" and "etc" give "/etc", not "//etc".
    if (!path.endsWith('/'))
        path += '/';
    path.append(m_name.data(), static_cast<qsizetype>(m_name.size()));
    return path;
}

std::optional<mode_t> SearchItem::type() const {
    if (!m_typeKnown) {
        // Set before the read, so a failure is remembered too and later questions do not repeat
        // the call.
        m_typeKnown = true;
        struct stat status {};
        // An entry is looked up relative to the open folder, without resolving the whole path. The
        // name is copied because the view need not end in a null byte.
        const bool read =
            m_folder ? ::fstatat(m_folder->descriptor(), std::string(m_name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
                     : ::lstat(m_ownPath.constData(), &status) == 0;
        if (read)
            m_type = status.st_mode & S_IFMT;
    }
    return m_type;
}

std::optional<bool> SearchItem::isDirectory() const {
    const auto known = type();
    return known ? std::optional<bool>(S_ISDIR(*known)) : std::nullopt;
}

std::optional<bool> SearchItem::isSymbolicLink() const {
    const auto known = type();
    return known ? std::optional<bool>(S_ISLNK(*known)) : std::nullopt;
}

quint16 SearchItem::finderFlags() const {
    if (m_finderFlags)
        return *m_finderFlags;
    // Read straight, without the exception a missing attribute costs the general reader: walks ask this of
    // every folder. The item's own attribute, not a link's target's; the sidecar only when there is one.
    const QByteArray itemPath = path();
    const QByteArray attribute = QByteArray("user.") + FinderInfo::attributeName;
    unsigned char record[FinderInfo::recordSize] = {};
    const ssize_t got = m_descriptor >= 0
                            ? ::fgetxattr(m_descriptor, attribute.constData(), record, sizeof record)
                            : ::lgetxattr(itemPath.constData(), attribute.constData(), record, sizeof record);
    // In the branches below, errno is compared before hasSidecar runs, whose own calls may change
    // it.
    if (got >= 0) {
        // The flags are bytes 8 and 9, high byte first: 0x40 and 0x01 give 0x4001. Bytes that a
        // short record lacks count as zero.
        m_finderFlags = static_cast<quint16>((got > 8 ? record[8] << 8 : 0) | (got > 9 ? record[9] : 0));
    } else if (errno == ERANGE || ((errno == ENODATA || errno == ENOTSUP) && hasSidecar())) {
        // A record longer than usual, or one that only the sidecar holds.
        m_finderFlags = FinderInfo::read(itemPath).flags();
    } else {
        // Other failures count as no flags, and that answer is cached as well.
        m_finderFlags = 0;
    }
    return *m_finderFlags;
}

bool SearchItem::hasSidecar() const {
    if (m_hasSidecar)
        return *m_hasSidecar;
    if (m_folder) {
        if (const auto known = m_folder->hasSidecar(m_name))
            return *known;
    }
    const std::string sidecar = "._" + std::string(m_name);
    if (m_folder)
        return ::faccessat(m_folder->descriptor(), sidecar.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
    // Keeps the trailing slash: "/home/a.txt" without its 5 name bytes is "/home/", which gives
    // "/home/._a.txt".
    const QByteArray folder = m_ownPath.left(m_ownPath.size() - static_cast<qsizetype>(m_name.size()));
    return ::access((folder + QByteArray::fromStdString(sidecar)).constData(), F_OK) == 0;
}

bool SearchItem::isHidden() const {
    const QByteArray name = QByteArray::fromRawData(m_name.data(), static_cast<qsizetype>(m_name.size()));
    // Decided from the name alone, so it holds even for an item that cannot be read.
    if (HiddenFlag::isDotName(name))
        return true;
    if (!type())
        return false;
    const bool listed = m_listedHidden ? *m_listedHidden
                        : m_folder     ? m_folder->lists(m_name)
                                       : HiddenFlag::isListed(m_ownPath);
    // A listed name ends the test here, without reading the attribute.
    return listed || (finderFlags() & FinderInfo::invisibleFlag) != 0;
}

bool SearchItem::isPackage() const {
    // An absent answer differs from true as well, so an unreadable item stops here.
    if (isDirectory() != true)
        return false;
    return FileKinds::isPackage(path(), true, (finderFlags() & FinderInfo::bundleFlag) != 0);
}

bool SearchItem::isAliasFile() const {
    if (!type())
        return false;
    // A link is answered from its type, without reading its flags.
    return isSymbolicLink() == true || (finderFlags() & FinderInfo::aliasFlag) != 0;
}

bool SearchItem::isStationary() const { return type() && (finderFlags() & FinderInfo::stationeryFlag) != 0; }

} // namespace tarrowin
