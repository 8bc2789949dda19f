#pragma once

#include "Platform/FileSystemError.h"
#include "Utilities/Path.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tarrowin {

class AppleAttributeView;
class BasicAttributeView;
class FullAttributeView;
class PosixFileAttributeView;

// The extended attribute holding an item's Finder comment, a property list of one text.
inline constexpr char FinderCommentPropertyName[] = "com.apple.metadata:kMDItemFinderComment";

// The outcome of a move: success, or the error that stopped it. A move to another volume whose copy is
// complete succeeds even when parts of the original could not be removed: those stayed behind.
class MoveResult {
public:
    static MoveResult success(QList<QByteArray> leftBehind = {}) {
        MoveResult result(std::nullopt);
        result.m_leftBehind = std::move(leftBehind);
        return result;
    }
    static MoveResult failure(FileSystemError error) { return MoveResult(std::move(error)); }

    bool succeeded() const { return !m_error.has_value(); }
    // Only for a failure.
    const FileSystemError& error() const { return *m_error; }
    // The paths of the items that stayed at the old place after a successful move.
    const QList<QByteArray>& leftBehind() const { return m_leftBehind; }

private:
    explicit MoveResult(std::optional<FileSystemError> error) : m_error(std::move(error)) {}
    std::optional<FileSystemError> m_error;
    QList<QByteArray> m_leftBehind;
};

// A file system: every item the windows show is reached through the one its path carries. Views are made
// afresh on every call. Every operation may be called from any thread.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual QString separator() const = 0;
    virtual Path rootPath() = 0;
    // Follows symbolic links: a link whose target is missing does not exist.
    virtual bool exists(const Path& path) = 0;
    // Leaves an existing file empty; reports nothing.
    virtual void createFile(const Path& path) = 0;
    // Creates missing parents too; an existing folder is no error. Throws FileSystemError.
    virtual void createDirectory(const Path& path) = 0;
    // Follows symbolic links; false when nothing is there.
    virtual bool isDirectory(const Path& path) = 0;
    // Absent when the item does not exist (a broken link included) or cannot be read.
    virtual std::shared_ptr<BasicAttributeView> basicAttributes(const Path& path) = 0;
    virtual std::shared_ptr<PosixFileAttributeView> posixAttributes(const Path& path) = 0;
    virtual std::shared_ptr<AppleAttributeView> finderAttributes(const Path& path) = 0;
    virtual std::shared_ptr<FullAttributeView> allAttributes(const Path& path) = 0;
    virtual std::optional<QString> volumeName(const Path& path) = 0;
    // Copies a folder with its whole contents. Never replaces an existing item and never copies a folder
    // into itself. Nothing on success.
    virtual std::optional<FileSystemError> copy(const Path& from, const Path& to) = 0;
    // Moves or renames; never replaces an existing item. Moves across volumes as well.
    virtual MoveResult move(const Path& from, const Path& to) = 0;
    // The three writers throw FileSystemError when a write fails.
    virtual void updateBasicAttributes(const Path& path, const BasicAttributeView& values) = 0;
    virtual void updatePosixAttributes(const Path& path, const PosixFileAttributeView& values) = 0;
    virtual void updateFinderAttributes(const Path& path, const AppleAttributeView& values) = 0;
    // The entries of a folder, unsorted, hidden ones included; absent (and silent) for anything that is not
    // a folder, absent with an error log line when the folder cannot be listed.
    virtual std::optional<QList<Path>> contentsOf(const Path& directory) = 0;
};

} // namespace tarrowin
