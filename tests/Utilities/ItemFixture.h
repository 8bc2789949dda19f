/*
 * Gives each test its own scratch folder and lets it prepare and inspect items there by direct
 * system calls, so a fault in the file system layer can't hide itself in the setup or the check.
 * SetUp must run first, because the helpers build their paths from the folder it stores. Items
 * that makeImmutable manages to lock are remembered in a list, and TearDown unlocks them from it.
 * A test usually writes an item here, then asks for its Path and hands that to the default file
 * system.
 */
#pragma once

#include "Support/TestEnvironment.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace tarrowin::testing {

// A scratch folder on the build folder's file system, with helpers that work on path bytes (names need not
// be UTF-8) and reach the disk without the layer under test.
class ItemFixture : public ::testing::Test {
protected:
    void SetUp() override { folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("items"))); }

    // An immutable item can't be changed or deleted, not even by root, so the flag has to go
    // before the folder can be cleared away.
    void TearDown() override {
        for (const QByteArray& locked : immutableItems)
            chattr("-i", locked);
    }

    QByteArray at(const QByteArray& name) const { return folder + "/" + name; }
    Path path(const QByteArray& name) const { return Path(system, FileUrl::fromPathBytes(at(name))); }

    void write(const QByteArray& name, const QByteArray& contents) const {
        const int descriptor = ::open(at(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0) << at(name).constData();
        // Comparing with the full size makes a short write fail as well as an error. A failed
        // assertion leaves this helper but doesn't stop the calling test.
        ASSERT_EQ(::write(descriptor, contents.constData(), size_t(contents.size())), contents.size());
        ::close(descriptor);
    }
    QByteArray read(const QByteArray& name) const {
        QByteArray contents;
        const int descriptor = ::open(at(name).constData(), O_RDONLY);
        // The marker keeps a file that can't be opened apart from an empty one.
        if (descriptor < 0)
            return "<missing>";
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0)
            contents.append(buffer, got);
        ::close(descriptor);
        return contents;
    }
    void makeFolder(const QByteArray& name) const { ASSERT_EQ(::mkdir(at(name).constData(), 0755), 0); }
    void setAttribute(const QByteArray& name, const char* attribute, const QByteArray& value) const {
        ASSERT_EQ(::setxattr(at(name).constData(), attribute, value.constData(), size_t(value.size()), 0), 0);
    }
    std::optional<QByteArray> attribute(const QByteArray& name, const char* attribute) const {
        // Holds values of up to 65536 bytes; a longer one makes the call fail and reads as absent.
        QByteArray value(65536, '\0');
        const ssize_t got = ::getxattr(at(name).constData(), attribute, value.data(), size_t(value.size()));
        if (got < 0)
            return std::nullopt;
        value.truncate(got);
        return value;
    }
    static void chattr(const char* flag, const QByteArray& path) {
        QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), QString::fromUtf8(path)});
    }
    // Makes the item immutable for the rest of the test; false when this machine cannot.
    bool makeImmutable(const QByteArray& name) {
        chattr("+i", at(name));
        // Tries a real change instead of relying on chattr, which may be missing or refused. If
        // the change succeeds, the item isn't locked and keeps the extra attribute.
        const bool locked = ::setxattr(at(name).constData(), "user.probe", "x", 1, 0) != 0;
        if (locked)
            immutableItems.append(at(name));
        return locked;
    }
    // Codes may have at most four bytes; shorter ones are padded with zeros. The flags are stored
    // high byte first, so 0x0810 becomes 0x08 at offset 8 and 0x10 at offset 9.
    static QByteArray finderRecord(const QByteArray& type, const QByteArray& creator, quint16 flags) {
        QByteArray record(32, '\0');
        record.replace(0, 4, type.leftJustified(4, '\0'));
        record.replace(4, 4, creator.leftJustified(4, '\0'));
        record[8] = char(flags >> 8);
        record[9] = char(flags & 0xFF);
        return record;
    }

    FileSystem& system = FileSystems::defaultSystem();
    QByteArray folder;
    QList<QByteArray> immutableItems;
};

} // namespace tarrowin::testing
