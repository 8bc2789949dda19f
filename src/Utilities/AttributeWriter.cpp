/*
 * Writes edited attributes back to an item on disk, in three independent parts: basic attributes,
 * Finder attributes and permissions. The basic and Finder parts first compare the wanted values
 * with the present ones and touch only what differs, so saving an unedited item leaves its dates,
 * comment and codes as they are. Failures of the system calls made here leave as FileSystemError.
 * Basic dates are set on a symbolic link itself, whereas permissions go to the link's target.
 */
#include "Utilities/AttributeWriter.h"

#include "Components/LogBackend.h"
#include "Platform/ExtendedAttributes.h"
#include "Platform/FinderInfo.h"
#include "Platform/HiddenFlag.h"
#include "Platform/PropertyListText.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FourCharCode.h"
#include "Utilities/ItemSnapshot.h"
#include "Utilities/MutableBasicAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace tarrowin {

namespace {

// Dates the user edits carry milliseconds: a date equal to the recorded one at that precision is unchanged.
bool sameMoment(const FileTime& a, const FileTime& b) { return a == b || a.toDateTime() == b.toDateTime(); }

// UTIME_OMIT tells utimensat to leave that one date alone. With a recorded time ending in
// .123456789 s and a wanted one ending in .123 s, the two are the same moment, so the finer digits
// on disk survive instead of being cut to .123.
timespec timeToWrite(const FileTime& wanted, const FileTime& recorded) {
    if (sameMoment(wanted, recorded)) {
        timespec omit{};
        omit.tv_nsec = UTIME_OMIT;
        return omit;
    }
    return wanted.toTimespec();
}

} // namespace

// Two absent texts are equal, but an absent one differs from an empty one. Comparing in decomposed
// form makes "é" as one character equal to "e" followed by a combining accent, so a mere
// difference in Unicode form causes no write.
bool AttributeWriter::sameText(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return *a == *b || a->normalized(QString::NormalizationForm_D) == b->normalized(QString::NormalizationForm_D);
}

void AttributeWriter::writeBasic(const Path& path, const MutableBasicAttributes& values) {
    const QByteArray itemPath = path.url().pathBytes();
    const std::optional<ItemSnapshot> snapshot = ItemSnapshot::read(path);
    if (!snapshot)
        throw FileSystemError::fromErrno(ENOENT, path.description());
    const FileStatus& status = snapshot->status;

    // What cannot be written is refused before anything is.
    if (const std::optional<FileTime> creation = values.creationDate()) {
        // An unchanged creation date passes; one given for an item without a recorded birth time
        // is refused like a changed one.
        if (!status.birthTime || !sameMoment(*creation, *status.birthTime))
            throw FileSystemError(ENOTSUP, QStringLiteral("The creation date of “%1” cannot be changed: Linux does "
                                                          "not allow setting the date an item was created.")
                                               .arg(path.name()));
    }
    const bool wasHidden = snapshot->isHidden();
    // The leading dot alone hides the item, so no flag or list entry could make it visible.
    if (!values.isInvisible() && HiddenFlag::isDotName(path.url().lastComponentBytes()))
        throw FileSystemError(
            EINVAL, QStringLiteral("“%1” begins with a dot and stays hidden; rename it to show it.").arg(path.name()));

    // utimensat expects the access time first and the modification time second.
    const timespec times[2] = {timeToWrite(values.lastAccessedDate(), status.accessTime),
                               timeToWrite(values.lastModifiedDate(), status.modificationTime)};
    // When both dates are omitted the call is skipped altogether. AT_SYMLINK_NOFOLLOW dates the
    // link itself, not its target.
    if ((times[0].tv_nsec != UTIME_OMIT || times[1].tv_nsec != UTIME_OMIT) &&
        ::utimensat(AT_FDCWD, itemPath.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw FileSystemError::fromErrno(errno, path.description());

    // An item that was hidden already, for instance by its name, gets no additional entry.
    if (values.isInvisible() && !wasHidden)
        HiddenFlag::setListed(itemPath, true);
    if (!values.isInvisible() && HiddenFlag::isListed(itemPath))
        HiddenFlag::setListed(itemPath, false);

    // The invisible flag is only ever cleared here, never set: hiding goes through the list above.
    // The bytes are compared afterwards so that nothing is written when neither flag changed.
    FinderInfo info = FinderInfo::read(itemPath);
    const FinderInfo before = info;
    if (!values.isInvisible())
        info.setFlag(FinderInfo::invisibleFlag, false);
    info.setFlag(FinderInfo::extensionHiddenFlag, values.isExtensionHidden());
    if (info.bytes() != before.bytes())
        FinderInfo::write(itemPath, info);
}

// An absent comment removes the attribute, while an empty one is stored as an empty text.
void AttributeWriter::writeComment(const QByteArray& itemPath, const std::optional<QString>& comment) {
    const QString name = QString::fromLatin1(FinderCommentPropertyName);
    if (!comment) {
        try {
            ExtendedAttributes::remove(itemPath, name);
        } catch (const FileSystemError& error) {
            // A comment still shown comes from the item's AppleDouble file, which is only read.
            if (error.code() == ENODATA && ExtendedAttributes::readWithSidecar(itemPath, name))
                throw FileSystemError(ENOTSUP, QStringLiteral("The comment is kept in the AppleDouble file beside "
                                                              "the item and cannot be removed here."));
            throw;
        }
        return;
    }
    // Encoding comes before the write, so a comment that cannot be encoded leaves the stored one
    // untouched.
    const std::optional<QByteArray> bytes = PropertyListText::encodeBinary(*comment);
    if (!bytes)
        throw FileSystemError(EINVAL, QStringLiteral("The comment holds characters that cannot be stored."));
    ExtendedAttributes::write(itemPath, name, *bytes);
}

// Only the comment and the two codes are taken from `values`; its other attributes are ignored.
// The comment goes first and is already stored if writing the codes then fails.
void AttributeWriter::writeFinder(const Path& path, const AppleAttributeView& current,
                                  const AppleAttributeView& values) {
    const QByteArray itemPath = path.url().pathBytes();
    const std::optional<QString> oldComment = current.comments();
    const std::optional<QString> newComment = values.comments();
    if (!sameText(oldComment, newComment))
        writeComment(itemPath, newComment);

    const std::optional<QString> creator = values.creatorCode();
    const std::optional<QString> type = values.typeCode();
    const bool creatorChanged = !sameText(current.creatorCode(), creator);
    const bool typeChanged = !sameText(current.typeCode(), type);
    if (!creatorChanged && !typeChanged)
        return;
    // Starts from the info on the item and sets only the code that changed: with a new type and
    // the same creator, the creator and the flags keep their stored values. An absent code is
    // stored as 0.
    FinderInfo info = FinderInfo::read(itemPath);
    if (creatorChanged)
        info.setCreatorCode(creator ? FourCharCode::fromText(*creator) : 0);
    if (typeChanged)
        info.setTypeCode(type ? FourCharCode::fromText(*type) : 0);
    try {
        FinderInfo::write(itemPath, info);
    } catch (const FileSystemError& error) {
        LOG_ERROR("failed to save attributes. path={} error={}", path.description(), error.localizedDescription());
        throw;
    }
}

void AttributeWriter::writePermissions(const Path& path, FilePermissions permissions) {
    const QByteArray itemPath = path.url().pathBytes();
    struct stat status {};
    if (::stat(itemPath.constData(), &status) != 0)
        throw FileSystemError::fromErrno(errno, path.description());
    const mode_t bits = static_cast<mode_t>(FilePermissions::readWriteBits.rawValue());
    // 07777 strips the file type, so 0100755 becomes 0755. Bits within readWriteBits then come
    // from `permissions` and the others from the present mode, so `permissions` cannot alter
    // anything outside that mask.
    const mode_t mode = (status.st_mode & 07777 & ~bits) | (static_cast<mode_t>(permissions.rawValue()) & bits);
    if (::chmod(itemPath.constData(), mode) != 0)
        throw FileSystemError::fromErrno(errno, path.description());
}

} // namespace tarrowin
