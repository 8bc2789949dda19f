/*
 * Declares the disk-backed implementation of FileSystem, whose operations report failure in
 * different ways that callers must tell apart. Views, volume names and folder contents come back
 * absent, copy and move return their error, and creating a folder or updating attributes can
 * throw. Creating a file reports nothing at all.
 */
#pragma once

#include "Utilities/FileSystem.h"

namespace tarrowin {

// The file system over the machine's own files. It holds no state: every operation asks the disk afresh.
class DefaultFileSystem : public FileSystem {
public:
    explicit DefaultFileSystem(QString separator = QStringLiteral("/")) : m_separator(std::move(separator)) {}

    QString separator() const override { return m_separator; }
    Path rootPath() override;
    bool exists(const Path& path) override;
    void createFile(const Path& path) override;
    void createDirectory(const Path& path) override;
    bool isDirectory(const Path& path) override;
    std::shared_ptr<BasicAttributeView> basicAttributes(const Path& path) override;
    std::shared_ptr<PosixFileAttributeView> posixAttributes(const Path& path) override;
    std::shared_ptr<AppleAttributeView> finderAttributes(const Path& path) override;
    std::shared_ptr<FullAttributeView> allAttributes(const Path& path) override;
    std::optional<QString> volumeName(const Path& path) override;
    std::optional<FileSystemError> copy(const Path& from, const Path& to) override;
    MoveResult move(const Path& from, const Path& to) override;
    void updateBasicAttributes(const Path& path, const BasicAttributeView& values) override;
    void updatePosixAttributes(const Path& path, const PosixFileAttributeView& values) override;
    void updateFinderAttributes(const Path& path, const AppleAttributeView& values) override;
    std::optional<QList<Path>> contentsOf(const Path& directory) override;

private:
    // Set once at construction and handed out by separator(). The operations take their paths from
    // FileUrl, so another separator does not change how they reach the disk.
    QString m_separator;
};

} // namespace tarrowin
