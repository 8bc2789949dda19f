/*
 * Drives the process-wide log backend through real files: a test makes a scratch folder, enables
 * rotating file destinations on it, logs through the macros, flushes, and reads the folder back as
 * text. The enabled destinations are shared by the whole process, so the fixture empties them
 * after each test. Logged text is read only after a flush, because an entry may still be on its
 * way to the file. Two tests log nothing and look at what starting a destination or making its
 * folder does.
 */
#include "Components/LogBackend.h"
#include "Components/Logger.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <utime.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

// Joins all files of the folder, so a test can look for a message without knowing which dated file
// it went to.
QString readAll(const QString& folder) {
    QString text;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(file.absoluteFilePath());
        f.open(QIODevice::ReadOnly);
        text += QString::fromUtf8(f.readAll());
    }
    return text;
}

class LogBackendTest : public ::testing::Test {
protected:
    void TearDown() override { LogBackend::enable({}); }
};

} // namespace

TEST_F(LogBackendTest, ChannelsBelowEveryMinimumAreAbsentAndCostNothing) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("log"));
    RotatingFileDestination destination(LogSeverity::Warning, 3, folder, true);
    // The result is an optional error text, so an empty one means the folder is ready.
    ASSERT_FALSE(destination.createFolder());
    LogBackend::enable({destination});

    EXPECT_EQ(LogBackend::channel(LogSeverity::Debug), nullptr);
    EXPECT_NE(LogBackend::channel(LogSeverity::Warning), nullptr);

    int formatted = 0;
    // Returns its own count, which shows whether a macro evaluated its arguments: the debug line
    // must leave it at 0, and the error line then prints destination=1.
    auto counted = [&formatted] { return ++formatted; };
    LOG_DEBUG("never formatted {}", counted());
    EXPECT_EQ(formatted, 0);
    LOG_ERROR("failed to copy file. source={} destination={}", QStringLiteral("/a b"), counted());
    LogBackend::flush();
    EXPECT_EQ(formatted, 1);

    const QString text = readAll(folder);
    EXPECT_TRUE(text.contains(QStringLiteral("failed to copy file. source=/a b destination=1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("LogBackendTest.cpp:"))) << "the call site is shown";
}

TEST_F(LogBackendTest, DestinationsKeepTheirOwnMinimum) {
    const QString errors = TestEnvironment::makeScratchFolder(QStringLiteral("error"));
    const QString full = TestEnvironment::makeScratchFolder(QStringLiteral("full"));
    LogBackend::enable({RotatingFileDestination(LogSeverity::Debug, 3, full, true),
                        RotatingFileDestination(LogSeverity::Error, 14, errors, true)});
    LOG_DEBUG("a decision");
    LOG_ERROR("a failure");
    LogBackend::flush();
    EXPECT_TRUE(readAll(full).contains(QStringLiteral("a decision")));
    EXPECT_TRUE(readAll(full).contains(QStringLiteral("a failure")));
    // An empty folder would pass this check too; the next one proves that this destination did
    // write.
    EXPECT_FALSE(readAll(errors).contains(QStringLiteral("a decision")));
    EXPECT_TRUE(readAll(errors).contains(QStringLiteral("a failure")));
}

TEST_F(LogBackendTest, AsynchronousWritesArriveAfterFlush) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("async"));
    LogBackend::enable({RotatingFileDestination(LogSeverity::Info, 3, folder)});
    for (int i = 0; i < 100; ++i) {
        LOG_INFO("entry {}", i);
    }
    LogBackend::flush();
    EXPECT_TRUE(readAll(folder).contains(QStringLiteral("entry 99")));
}

TEST_F(LogBackendTest, OldFilesAreRemovedWhenTheDestinationStarts) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("old"));
    const QString old = QDir(folder).filePath(QStringLiteral("tarrowin_2020-01-01.log"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Name and file times are both old, so the file counts as aged by either measure.
    const struct utimbuf longAgo { 1577836800, 1577836800 };
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &longAgo), 0);

    // Enabling alone must remove the old file, as nothing is logged here.
    LogBackend::enable({RotatingFileDestination(LogSeverity::Error, 14, folder, true)});
    EXPECT_FALSE(QFileInfo::exists(old));
}

TEST_F(LogBackendTest, FolderThatCannotBeMadeIsReported) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("blocked"));
    QFile blocker(QDir(folder).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a regular file cannot become a folder, whatever rights the test runs with.
    RotatingFileDestination destination(LogSeverity::Error, 14, QDir(folder).filePath(QStringLiteral("file/logs")));
    const auto error = destination.createFolder();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QStringLiteral("not a folder")));
}
