/*
 * Answers file system calls from two hash tables: one says whether a known path is a folder, the
 * other holds the names listed in a folder. A test fills them with the add methods and then uses
 * paths from make, which refer to this object, so it has to outlive them. Copies, moves and new
 * folders are refused with EROFS, other changes are ignored, and attribute views are null.
 */
#pragma once

#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FullAttributeView.h"
#include "Utilities/PosixFileAttributeView.h"

#include <QHash>
#include <QSet>

namespace tarrowin::testing {

// A file system held in memory, for the paths the real disk cannot take a test down: folders that vanish
// between a listing and a look inside, volumes without a name.
class FakeFileSystem : public FileSystem {
public:
    // The bytes are also the lookup key, so a path has to be spelled exactly as it was added.
    Path make(const QByteArray& bytes) { return Path(*this, FileUrl::fromBytesExactly(bytes)); }
    void addFile(const QByteArray& bytes) { m_items.insert(bytes, false); }
    // Children are bare names and are not added as items themselves: "/top" with the child "a"
    // also needs addFile("/top/a"), or exists() denies it.
    void addFolder(const QByteArray& bytes, QList<QByteArray> children) {
        m_items.insert(bytes, true);
        m_children.insert(bytes, std::move(children));
    }
    // Listed by its folder and reported as a folder, but gone when listed itself.
    void addVanishingFolder(const QByteArray& bytes) { m_items.insert(bytes, true); }
    // Empty at first, which stands for a volume without a name.
    std::optional<QString> volume;

    QString separator() const override { return QStringLiteral("/"); }
    Path rootPath() override { return make("/"); }
    bool exists(const Path& path) override { return m_items.contains(path.url().bytes()); }
    void createFile(const Path&) override {}
    void createDirectory(const Path&) override { throw FileSystemError(EROFS, QStringLiteral("read-only")); }
    // An unknown path gives false, the same as a file.
    bool isDirectory(const Path& path) override { return m_items.value(path.url().bytes(), false); }
    std::shared_ptr<BasicAttributeView> basicAttributes(const Path&) override { return nullptr; }
    std::shared_ptr<PosixFileAttributeView> posixAttributes(const Path&) override { return nullptr; }
    std::shared_ptr<AppleAttributeView> finderAttributes(const Path&) override { return nullptr; }
    std::shared_ptr<FullAttributeView> allAttributes(const Path&) override { return nullptr; }
    std::optional<QString> volumeName(const Path&) override { return volume; }
    std::optional<FileSystemError> copy(const Path&, const Path&) override {
        return FileSystemError(EROFS, QStringLiteral("read-only"));
    }
    MoveResult move(const Path&, const Path&) override {
        return MoveResult::failure(FileSystemError(EROFS, QStringLiteral("read-only")));
    }
    void updateBasicAttributes(const Path&, const BasicAttributeView&) override {}
    void updatePosixAttributes(const Path&, const PosixFileAttributeView&) override {}
    void updateFinderAttributes(const Path&, const AppleAttributeView&) override {}
    std::optional<QList<Path>> contentsOf(const Path& directory) override {
        const QByteArray bytes = directory.url().bytes();
        // Asks for the key first, since a plain lookup would turn a vanished folder into an empty
        // one.
        if (!m_children.contains(bytes))
            return std::nullopt;
        QList<Path> paths;
        for (const QByteArray& child : m_children.value(bytes))
            paths.append(make(bytes + "/" + child));
        return paths;
    }

private:
    // True for a folder and false for a file; a path without an entry does not exist.
    QHash<QByteArray, bool> m_items;
    // A vanishing folder has an entry above but none here.
    QHash<QByteArray, QList<QByteArray>> m_children;
};

} // namespace tarrowin::testing
