#pragma once

#include "Platform/FileUrl.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Path.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <optional>

namespace tarrowin::testing {

// Items in a scratch folder on the build folder's file system, reached through the default file system.
class InfoWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { folder = TestEnvironment::makeScratchFolder(QStringLiteral("info-window")); }

    QString file(const QString& name, const QByteArray& content = "content") const {
        const QString path = QDir(folder).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path;
    }

    QString directory(const QString& name) const {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(path);
        return path;
    }

    static Path pathOf(const QString& location, FileSystem& fileSystem = FileSystems::defaultSystem()) {
        return Path(fileSystem, FileUrl::fromPath(location));
    }

    // Writes the Finder information record with the given type and creator codes (four bytes each).
    static void setCodes(const QString& location, const QByteArray& type, const QByteArray& creator) {
        QByteArray record(32, '\0');
        record.replace(0, 4, type.leftJustified(4, '\0', true));
        record.replace(4, 4, creator.leftJustified(4, '\0', true));
        const QByteArray name = QFile::encodeName(location);
        ASSERT_EQ(::setxattr(name.constData(), "user.com.apple.FinderInfo", record.constData(),
                             static_cast<size_t>(record.size()), 0),
                  0);
    }

    QString folder;
};

} // namespace tarrowin::testing
