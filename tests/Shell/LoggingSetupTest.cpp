/*
 * Follows log messages from Logger through BackendLogHandler to the files of LogBackend, and
 * checks which folders and severities LoggingSetup chooses. The facade, the backend and Qt's
 * message handler are shared by the whole process, so the fixture resets them around each test and
 * collects console output in a list. Tests log first, then flush, then read the files back,
 * because lines may not have been written before the flush. To make a folder fail, they put a
 * plain file where the directory should go.
 */
#include "Shell/BackendLogHandler.h"
#include "Components/LogBackend.h"
#include "Components/Logger.h"
#include "Shell/LoggingSetup.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

// A Qt message handler is a plain function pointer and cannot carry the fixture along, so the
// captured lines live in a static that each SetUp clears.
QStringList& consoleLines() {
    static QStringList lines;
    return lines;
}

void captureConsole(QtMsgType, const QMessageLogContext&, const QString& message) { consoleLines() << message; }

// Joins the files directly inside the folder, so checks need not know how log files are named. A
// missing folder gives empty text.
QString readLogs(const QString& folder) {
    QString text;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile log(file.absoluteFilePath());
        if (log.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(log.readAll());
        }
    }
    return text;
}

// Returns whole lines, so a test can check how often a message was written and which severity
// stands beside it.
QStringList linesContaining(const QString& text, const QString& part) {
    QStringList found;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(part)) {
            found << line;
        }
    }
    return found;
}

class LoggingSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoggingSystem::resetForTesting();
        consoleLines().clear();
        // The old handler is kept because TearDown must put it back; otherwise messages of later
        // tests would go on into the list.
        m_previousHandler = qInstallMessageHandler(captureConsole);
        // Only the path is set; the logs folder itself is left for configure to make, and some
        // tests block it first.
        m_logs = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("logging"))).filePath(QStringLiteral("logs"));
    }
    void TearDown() override {
        qInstallMessageHandler(m_previousHandler);
        // An empty list takes all destinations away, so later tests do not write into this test's
        // folder.
        LogBackend::enable({});
        LoggingSystem::resetForTesting();
    }
    QString folder(const char* name) const { return QDir(m_logs).filePath(QString::fromLatin1(name)); }

    QtMessageHandler m_previousHandler = nullptr;
    QString m_logs;
};

} // namespace

TEST_F(LoggingSetupTest, WithoutDebugLogsOnlyTheErrorLogIsSetUp) {
    const auto destinations = LoggingSetup::configure(m_logs, false);
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0].folder(), folder("error"));
    EXPECT_EQ(destinations[0].minimumSeverity(), LogSeverity::Error);
    EXPECT_EQ(destinations[0].daysKept(), 14);
    EXPECT_TRUE(QFileInfo(folder("error")).isDir());
    EXPECT_FALSE(QFileInfo::exists(folder("full")));
    EXPECT_TRUE(consoleLines().isEmpty()) << consoleLines().join(QLatin1Char('\n')).toStdString();

    const Logger logger(QStringLiteral("AppDelegate"));
    // The logger is made after configure, which has to have bootstrapped the facade for it to get
    // this handler.
    ASSERT_NE(dynamic_cast<BackendLogHandler*>(&logger.handler()), nullptr);
    // The handler lets every level through; what is kept is decided by each destination's minimum
    // severity, so the warning below gets lost at the error log.
    EXPECT_EQ(logger.handler().logLevel(), LogLevel::Trace);
    logger.error(QStringLiteral("facade failure"));
    logger.warning(QStringLiteral("facade warning"));
    // Goes to the backend by the macro, without a Logger.
    LOG_ERROR("channel failure");
    LogBackend::flush();
    const QString errors = readLogs(folder("error"));
    EXPECT_TRUE(errors.contains(QStringLiteral("facade failure"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("channel failure"))) << "both roads end in the same file";
    EXPECT_FALSE(errors.contains(QStringLiteral("facade warning")));
    EXPECT_FALSE(errors.contains(QStringLiteral("AppDelegate"))) << "the label is not written";
    EXPECT_TRUE(errors.contains(QStringLiteral("LoggingSetupTest.cpp:"))) << "the call site is shown";
}

TEST_F(LoggingSetupTest, WithDebugLogsTheFullLogTakesDebugAndAbove) {
    const auto destinations = LoggingSetup::configure(m_logs, true);
    ASSERT_EQ(destinations.size(), 2u);
    // The full log comes first and the error log second; the other tests find the error log at
    // index 0 because there is no full log.
    EXPECT_EQ(destinations[0].folder(), folder("full"));
    EXPECT_EQ(destinations[0].minimumSeverity(), LogSeverity::Debug);
    EXPECT_EQ(destinations[0].daysKept(), 3);
    EXPECT_EQ(destinations[1].folder(), folder("error"));
    EXPECT_EQ(consoleLines(), QStringList{QStringLiteral("Debug logs are enabled. Setting up log directory...")});

    const Logger logger(QStringLiteral("FindWindow/NameRow"));
    // One message per level shows the limits: trace is dropped, debug goes to the full log only,
    // and the levels above show how they are renamed in the files.
    logger.trace(QStringLiteral("message at trace"));
    logger.debug(QStringLiteral("message at debug"));
    logger.notice(QStringLiteral("message at notice"));
    logger.critical(QStringLiteral("message at critical"));
    LogBackend::flush();
    const QString full = readLogs(folder("full"));
    const QString errors = readLogs(folder("error"));

    EXPECT_FALSE(full.contains(QStringLiteral("message at trace"))) << "no destination keeps verbose";
    EXPECT_EQ(linesContaining(full, QStringLiteral("message at debug")).size(), 1);
    EXPECT_FALSE(errors.contains(QStringLiteral("message at debug")));
    const QStringList notice = linesContaining(full, QStringLiteral("message at notice"));
    ASSERT_EQ(notice.size(), 1);
    // Notice is written as info, and critical below as error. The spaces around the word keep it
    // from matching inside another one.
    EXPECT_TRUE(notice[0].contains(QStringLiteral(" info "))) << notice[0].toStdString();
    const QStringList critical = linesContaining(errors, QStringLiteral("message at critical"));
    ASSERT_EQ(critical.size(), 1);
    EXPECT_TRUE(critical[0].contains(QStringLiteral(" error "))) << critical[0].toStdString();
}

TEST_F(LoggingSetupTest, AFullLogFolderThatCannotBeMadeLeavesTheErrorLogStanding) {
    ASSERT_TRUE(QDir().mkpath(m_logs));
    // A directory cannot be made where a file of the same name stands, so setting up the full log
    // fails while its neighbour, the error folder, can still be made.
    QFile blocker(folder("full"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto destinations = LoggingSetup::configure(m_logs, true);
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(destinations[0].folder(), folder("error"));
    // The first line is the notice that debug logs are enabled; the second reports the failure and
    // names the folder.
    ASSERT_EQ(consoleLines().size(), 2);
    EXPECT_TRUE(consoleLines()[1].startsWith(QStringLiteral("[ERROR] unable to create log directories. ")));
    EXPECT_TRUE(consoleLines()[1].contains(QStringLiteral("full"))) << consoleLines()[1].toStdString();

    const Logger logger(QStringLiteral("AppPreferences"));
    ASSERT_NE(dynamic_cast<BackendLogHandler*>(&logger.handler()), nullptr);
    logger.error(QStringLiteral("still written"));
    LogBackend::flush();
    EXPECT_TRUE(readLogs(folder("error")).contains(QStringLiteral("still written")));
}

TEST_F(LoggingSetupTest, WithNoFolderAtAllTheFacadeIsStillBootstrappedAndDrops) {
    const QString parent = QFileInfo(m_logs).path();
    // Here the file takes the place of the logs folder itself, so not even the error folder can be
    // made below it.
    QFile blocker(m_logs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_TRUE(LoggingSetup::configure(m_logs, false).empty());
    ASSERT_EQ(consoleLines().size(), 1);
    EXPECT_TRUE(consoleLines()[0].startsWith(QStringLiteral("[ERROR] unable to create log directories. ")));
    EXPECT_TRUE(LoggingSystem::isBootstrapped());
    // Without a destination there is no channel, yet the logger still gets the backend handler and
    // the critical message below simply goes nowhere.
    EXPECT_EQ(LogBackend::channel(LogSeverity::Error), nullptr);
    const Logger logger(QStringLiteral("ResourceMap"));
    ASSERT_NE(dynamic_cast<BackendLogHandler*>(&logger.handler()), nullptr);
    logger.critical(QStringLiteral("dropped"));
    // The blocking file is still the only entry, so nothing was written beside it instead.
    EXPECT_EQ(QDir(parent).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("logs")});
}

TEST_F(LoggingSetupTest, OnlyTheFirstCallInTheProcessSetsUp) {
    // Another test of this program may have made the first call already; either way the logs live in the
    // isolated data folder and a later call changes nothing.
    LoggingSetup::initializeLogging();
    const QString logs = LoggingSetup::logsFolder();
    EXPECT_EQ(logs, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/org.tarrowin.Tarrowin/logs"));
    // Keeps the test inside the isolated home, away from the logs of the user who runs it.
    EXPECT_TRUE(logs.startsWith(TestEnvironment::home()));
    EXPECT_TRUE(QFileInfo(QDir(logs).filePath(QStringLiteral("error"))).isDir());

    // Undoes the facade and the backend, but not LoggingSetup's own memory of the first call. The
    // next call must therefore return false and leave both as they are.
    LoggingSystem::resetForTesting();
    LogBackend::enable({});
    EXPECT_FALSE(LoggingSetup::initializeLogging());
    EXPECT_FALSE(LoggingSystem::isBootstrapped()) << "the facade is not bootstrapped again";
    EXPECT_EQ(LogBackend::channel(LogSeverity::Error), nullptr) << "no destination is added again";
}

TEST(BackendLogHandler, EntryTextCarriesTheCallsMetadataOnly) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("handler"));
    // This test has no fixture, so it enables its own destination and removes it again at the end.
    // The severity matches the Warning level logged below, so every case is kept.
    LogBackend::enable({RotatingFileDestination(LogSeverity::Warning, 3, folder, true)});
    BackendLogHandler handler(QStringLiteral("ExecuteSearch"), {{QStringLiteral("own"), QStringLiteral("x")}});
    // Each expected text ends in a newline, so nothing may follow it on the line. Without metadata
    // the " :: " part is left out, and the pairs given as b, a are written as a, b, in the order
    // of their keys.
    const struct {
        const char* message;
        LogMetadata metadata;
        const char* written;
    } cases[] = {
        {"no metadata", {}, "no metadata\n"},
        {"one entry", {{QStringLiteral("path"), QStringLiteral("/a b")}}, "one entry :: [\"path\": /a b]\n"},
        {"two entries",
         {{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}},
         "two entries :: [\"a\": 1, \"b\": 2]\n"},
    };
    for (const auto& entry : cases) {
        // The function name and line are made up, so the call site can be checked as exactly ":7
        // caller": the handler has to write what it is given.
        handler.log(LogLevel::Warning, QString::fromUtf8(entry.message), entry.metadata, __FILE__, "caller", 7);
    }
    LogBackend::flush();
    const QString text = readLogs(folder);
    for (const auto& entry : cases) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(entry.written))) << entry.message << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("own"))) << "the handler's own metadata is not written";
    EXPECT_TRUE(text.contains(QStringLiteral("LoggingSetupTest.cpp:7 caller"))) << text.toStdString();
    // Metadata set on the handler can still be read from it, although it is kept out of the files.
    EXPECT_EQ(handler.metadataValue(QStringLiteral("own")), QStringLiteral("x"));
    LogBackend::enable({});
}
