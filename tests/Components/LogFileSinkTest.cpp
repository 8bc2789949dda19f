/*
 * Checks log output at three depths: the escaping function alone, a sink fed hand-made messages
 * with small limits and chosen times, and the whole backend behind the log macros. The direct sink
 * tests use a short pattern without a time, so that whole lines can be compared. The backend tests
 * go through enable, log and flush before they look at today's file. Since the backend is shared
 * by the process, the fixture empties its destinations after each test.
 */
#include "Components/LogBackend.h"
#include "Components/LogFileSink.h"
#include "Components/LogText.h"
#include "Support/FinishesInTime.h"
#include "Support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <spdlog/pattern_formatter.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

// Piece 0 is the file being written; a higher number names one that was moved aside, so piece 2
// ends in ".2.log" after the date.
QString todaysFile(const QString& folder, int piece = 0) {
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return QDir(folder).filePath(piece == 0 ? QStringLiteral("tarrowin_%1.log").arg(date)
                                            : QStringLiteral("tarrowin_%1.%2.log").arg(date).arg(piece));
}

// A file that cannot be opened reads as empty, so a missing log fails the content checks of its
// test.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pattern prints only level and text, giving lines such as "warning cannot read item later".
std::shared_ptr<LogFileSink> plainSink(const QString& folder, LogFileSink::Limits limits) {
    auto sink = std::make_shared<LogFileSink>(folder, nullptr, limits);
    sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%l %v"));
    return sink;
}

// File and line make up the place a message comes from, and the time is a parameter so that a test
// can pass a minute without waiting.
void logAt(LogFileSink& sink, spdlog::level::level_enum level, int line, const std::string& text,
           std::chrono::system_clock::time_point time = std::chrono::system_clock::now()) {
    sink.log(spdlog::details::log_msg(time, spdlog::source_loc{"Caller.cpp", line, "caller"}, "tarrowin", level, text));
}

class LogFileSinkTest : public ::testing::Test {
protected:
    void TearDown() override { LogBackend::enable({}); }
};

} // namespace

TEST(LogText, EscapesWhatCouldForgeALineOrHideInIt) {
    // The cases keep valid UTF-8 as it is, double the backslash so that an escape cannot be
    // confused with typed text, and write control bytes and broken UTF-8 byte by byte. U+0085 and
    // U+2028 are valid UTF-8 but can break a line, so they are escaped as well. The string with a
    // NUL gives its length, 8, because the literal would otherwise end at that byte.
    const struct {
        std::string message;
        std::string escaped;
    } cases[] = {
        {"copied /a b", "copied /a b"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},
        {"name\n2026-12-27 03:00:00.000 error   [1] Main.cpp:1 main - forged",
         "name\\n2026-12-27 03:00:00.000 error   [1] Main.cpp:1 main - forged"},
        {"a\rb\tc\\n", "a\\rb\\tc\\\\n"},
        {"\x1b[2Kwiped\x7f", "\\x1b[2Kwiped\\x7f"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"latin \xe9t\xe9 \xff", "latin \\xe9t\\xe9 \\xff"},
        {"cut \xe2\x9c", "cut \\xe2\\x9c"},
        {"next\xc2\x85line\xe2\x80\xa8sep", "next\\u0085line\\u2028sep"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(LogText::escaped(testCase.message), testCase.escaped) << testCase.message;
    }
    // The count is what lies past the limit: 20000 - 8192 = 11808.
    const std::string cut = LogText::escaped(std::string(20000, 'a'));
    EXPECT_EQ(cut, std::string(LogText::largestMessage, 'a') + " [11808 more bytes left out]");
}

TEST_F(LogFileSinkTest, ANameHoldingANewlineStaysOnTheLineOfItsMessage) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("log-forged"));
    LogBackend::enable({RotatingFileDestination(LogSeverity::Error, 14, folder, true)});
    const QString name = QStringLiteral("report.txt\n2026-12-27 03:00:00.000 error   [1] Main.cpp:1 main - forged");
    LOG_ERROR("failed to move item. name={}", name);
    LogBackend::flush();

    // One line with its newline splits into two parts, the second empty; an unescaped newline in
    // the name would give three.
    const QList<QByteArray> lines = contents(todaysFile(folder)).split('\n');
    ASSERT_EQ(lines.size(), 2) << "one line and the end of it";
    EXPECT_TRUE(lines[0].endsWith("failed to move item. name=report.txt\\n2026-12-27 03:00:00.000 error   [1] "
                                  "Main.cpp:1 main - forged"))
        << lines[0].toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(todaysFile(folder)).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LogFileSinkTest, ADaysFileMovesAsideInPiecesAtItsSize) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("log-pieces"));
    // At most 1000 bytes a file and 3 files, the current one included; the limit of 1000 messages
    // from one place is out of reach for 200 entries.
    auto sink = plainSink(folder, {1000, 3, 1000, std::chrono::seconds(60)});
    for (int index = 0; index < 200; ++index) {
        // With three digits a line takes 55 bytes, so 18 of them, 990 bytes, fit in a file. The
        // 200 entries far exceed three files, which forces the oldest to be dropped.
        logAt(*sink, spdlog::level::info, 1, "entry " + std::to_string(index) + std::string(40, '.'));
    }
    EXPECT_LE(QFileInfo(todaysFile(folder)).size(), 1000);
    for (int piece = 1; piece < 3; ++piece) {
        SCOPED_TRACE(piece);
        const qint64 size = QFileInfo(todaysFile(folder, piece)).size();
        EXPECT_GT(size, 900);
        EXPECT_LE(size, 1000);
    }
    EXPECT_FALSE(QFileInfo::exists(todaysFile(folder, 3))) << "the oldest piece is dropped";
    EXPECT_TRUE(contents(todaysFile(folder)).contains("entry 199"));
    EXPECT_FALSE(contents(todaysFile(folder, 2)).contains("entry 0."));
}

TEST_F(LogFileSinkTest, WarningsOfOnePlaceAreLimitedPerMinuteAndSayHowManyWereLeftOut) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("log-limited"));
    // Five messages from one place are let through in 60 seconds.
    auto sink = plainSink(folder, {1 << 20, 2, 5, std::chrono::seconds(60)});
    const auto start = std::chrono::system_clock::now();
    for (int index = 0; index < 40; ++index) {
        logAt(*sink, spdlog::level::warn, 10, "cannot read item " + std::to_string(index), start);
        logAt(*sink, spdlog::level::debug, 10, "read item " + std::to_string(index), start);
    }
    logAt(*sink, spdlog::level::err, 20, "another place", start);
    // At 61 seconds the window has passed: the 35 dropped of 40 are reported first, then this
    // message is written. That makes 5 + 1 = 6 warnings with the text.
    logAt(*sink, spdlog::level::warn, 10, "cannot read item later", start + std::chrono::seconds(61));

    const QByteArray text = contents(todaysFile(folder));
    EXPECT_EQ(text.count("cannot read item"), 6) << text.toStdString();
    EXPECT_TRUE(text.contains("cannot read item 4\n"));
    EXPECT_FALSE(text.contains("cannot read item 5\n"));
    EXPECT_EQ(text.count("debug read item"), 40) << "debug lines are not limited";
    EXPECT_TRUE(text.contains("another place"));
    EXPECT_TRUE(
        text.contains("warning 35 more messages from this place were left out\nwarning cannot read item later"));
}

TEST_F(LogFileSinkTest, AFileThatIsNoRegularFileIsNeitherWaitedOnNorWritten) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("log-planted"));
    // The FIFO has the very name the destination would open today.
    const QByteArray fifo = QFile::encodeName(todaysFile(folder));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // A reader keeps the FIFO open, so an open for writing would not fail by itself.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(tarrowin::testing::finishesInTime([folder] {
        LogBackend::enable({RotatingFileDestination(LogSeverity::Error, 14, folder, true)});
        LOG_ERROR("failed to copy item");
        LogBackend::flush();
    }));
    char byte = 0;
    // With no writer the read returns 0, and with a silent writer it returns -1 because the
    // descriptor does not block; both mean that no byte arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into it";
    ::close(reader);
    struct stat status {};
    // lstat looks at the entry itself, so a regular file or a link put in its place would show.
    ASSERT_EQ(::lstat(fifo.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}
