/*
 * Runs the reporting services against a small HTTP server in the same process and checks what
 * arrives, in which order and with which headers. Services are handed to a start call that
 * validates secret and endpoint; tracked events are then collected and posted as a batch after the
 * transmission interval. The server answers from Qt signals, so the tests must let the event loop
 * run while they wait. Reporting keeps process-wide state, which the fixture resets around its
 * tests. The fatal signal is raised in a forked child, and the parent examines the report left
 * behind.
 */
#include "Components/Reporting.h"
#include "Components/ReportingAnalytics.h"
#include "Components/ReportingCrashes.h"
#include "Helpers/WaitFor.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::letEventsRun;
using tarrowin::testing::waitFor;

namespace {

// Thirty-two lowercase hex digits, the form the validation accepts; the refused secrets are mostly
// small changes to it.
const QString secret = QStringLiteral("0123456789abcdef0123456789abcdef");

// A loopback HTTP server that records every request and answers each with the next status of its list (200 once
// the list is used up).
class RecordingHttpServer : public QObject {
public:
    // Header names are stored in lowercase and must be looked up that way; a repeated header keeps
    // its last value.
    struct Request {
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    // Listening without a port lets the system choose a free one, which endpoint() then reads
    // back, so parallel runs do not collide.
    explicit RecordingHttpServer(QList<int> statuses = {}) : m_statuses(std::move(statuses)) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (auto* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort()); }
    const QList<Request>& requests() const { return m_requests; }

private:
    // Runs again at each arrival, because TCP may deliver a request in pieces of any size. It
    // collects the bytes per socket and parses from the start each time, returning until the
    // headers and the announced body are there in full.
    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // In "POST /api/events HTTP/1.1" the second word is the path. value() gives an empty
        // result where a part is missing, while indexing would go out of range.
        request.path = lines.value(0).split(' ').value(1);
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const QByteArray line = lines[index].trimmed();
            // Only the first colon separates name and value, so a host value with a port stays
            // whole.
            const auto colon = line.indexOf(':');
            if (colon > 0) {
                request.headers.insert(line.left(colon).toLower(), line.mid(colon + 1).trimmed());
            }
        }
        // Without this header the length converts to 0 and the request counts as complete with an
        // empty body.
        const auto length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, length);
        // This ends the life of the buffer reference above, so the body has to be copied out
        // before and the buffer left alone after.
        m_buffers.remove(socket);
        m_requests.append(request);
        const int status = m_statuses.isEmpty() ? 200 : m_statuses.takeFirst();
        // Closing after each answer keeps it to one request per connection, which is why the rest
        // of a buffer can be dropped with its entry.
        socket->write(QStringLiteral("HTTP/1.1 %1 Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                          .arg(status)
                          .toLatin1());
        // Qt closes the connection only once the written answer has been sent.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<int> m_statuses;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
};

// A body that is not the expected JSON gives an empty array, so the size checks fail and nothing
// throws.
QJsonArray eventsOf(const RecordingHttpServer::Request& request) {
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("events")).toArray();
}

class ReportingTest : public ::testing::Test {
protected:
    // Also resets before the test, as another suite in the same process may have left reporting
    // started.
    void SetUp() override { Reporting::resetForTesting(); }
    void TearDown() override { Reporting::resetForTesting(); }
};

} // namespace

TEST(ReportingConfiguration, NeedsALowercaseHexSecretAndASecureOrLoopbackEndpoint) {
    // Plain http passes for loopback hosts alone. The bad secrets are each one step off:
    // uppercase, 31 digits, 33 digits, and 32 characters ending in "g".
    const std::vector<std::tuple<QString, QString, bool>> cases{
        {secret, QStringLiteral("https://reports.example.org/v1"), true},
        {secret, QStringLiteral("http://127.0.0.1:8080/api"), true},
        {secret, QStringLiteral("http://localhost/api"), true},
        {secret, QStringLiteral("http://[::1]:9000/"), true},
        {secret, QStringLiteral("http://reports.example.org/v1"), false},
        {secret, QStringLiteral("ftp://reports.example.org/"), false},
        {secret, QStringLiteral("not a url"), false},
        {secret, QString(), false},
        {QString(), QStringLiteral("https://reports.example.org/"), false},
        {secret.toUpper(), QStringLiteral("https://reports.example.org/"), false},
        {secret.left(31), QStringLiteral("https://reports.example.org/"), false},
        {secret + QStringLiteral("0"), QStringLiteral("https://reports.example.org/"), false},
        {secret.left(31) + QStringLiteral("g"), QStringLiteral("https://reports.example.org/"), false},
    };
    for (const auto& [candidate, endpoint, usable] : cases) {
        QString reason;
        const auto configuration = ReportingConfiguration::validated(candidate, endpoint, &reason);
        EXPECT_EQ(configuration.has_value(), usable) << candidate.toStdString() << " " << endpoint.toStdString();
        if (!usable) {
            EXPECT_FALSE(reason.isEmpty());
            // An empty secret is left out because any text contains the empty string. Comparing
            // just the first eight characters also catches a reason that shows part of the secret.
            if (!candidate.isEmpty()) {
                EXPECT_FALSE(reason.contains(candidate.left(8))) << "the reason shows the secret";
            }
        }
    }
}

TEST_F(ReportingTest, StaysOffWithoutAUsableConfigurationAndDropsEvents) {
    auto analytics = std::make_shared<ReportingAnalytics>();
    RecordingHttpServer server;
    // The endpoint is a running server, so the empty request list at the end is due to the refused
    // secret and not to an unreachable address.
    EXPECT_FALSE(Reporting::start(QStringLiteral("short"), server.endpoint(), {analytics}));
    EXPECT_FALSE(Reporting::isStarted());
    analytics->setTransmissionInterval(std::chrono::milliseconds(20));
    Reporting::trackEvent(QStringLiteral("Window Opened"), {{QStringLiteral("controller"), QStringLiteral("X")}});
    analytics->transmit();
    // Ten intervals of 20 ms fit in this wait, on top of the direct transmit() call.
    letEventsRun(200);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ReportingTest, SendsEarlierCrashReportsFirstThenUsageEventsInBatches) {
    const QString folder = tarrowin::testing::TestEnvironment::makeScratchFolder(QStringLiteral("crash-reports"));
    {
        QFile earlier(QDir(folder).filePath(QStringLiteral("earlier.crash")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        // The enclosing block closes the file, so the report is on disk before anything reads the
        // folder.
        earlier.write("signal: 11\n");
    }
    // Neither a report too large to be one nor a link to a FIFO is read or sent.
    {
        QFile huge(QDir(folder).filePath(QStringLiteral("huge.crash")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // Resizing makes the file 2 GiB long without writing data; the shift needs qint64 because
        // 2 << 30 does not fit in an int.
        ASSERT_TRUE(huge.resize(qint64{2} << 30));
        // The FIFO has no .crash ending, so only the link to it is listed as a report.
        const QByteArray fifo = QFile::encodeName(QDir(folder).filePath(QStringLiteral("fifo")));
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        ASSERT_EQ(::symlink(fifo.constData(),
                            QFile::encodeName(QDir(folder).filePath(QStringLiteral("link.crash"))).constData()),
                  0);
    }
    RecordingHttpServer server;
    auto crashes = std::make_shared<ReportingCrashes>(folder);
    auto analytics = std::make_shared<ReportingAnalytics>();
    // Long enough for the three events tracked right after the start to share one batch.
    analytics->setTransmissionInterval(std::chrono::milliseconds(150));
    Reporting::trackEvent(QStringLiteral("before start"));
    ASSERT_TRUE(Reporting::start(secret, server.endpoint(), {crashes, analytics}));
    for (const char* controller : {"ListWindow", "InfoWindow", "FindWindow"}) {
        Reporting::trackEvent(QStringLiteral("Window Opened"),
                              {{QStringLiteral("controller"), QString::fromLatin1(controller)}});
    }

    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 2; }));
    const auto& crash = server.requests()[0];
    EXPECT_EQ(crash.path, "/api/crashes");
    EXPECT_TRUE(QJsonDocument::fromJson(crash.body)
                    .object()
                    .value(QStringLiteral("report"))
                    .toString()
                    .contains(QStringLiteral("signal: 11")));
    const QStringList unsent{QStringLiteral("huge.crash"), QStringLiteral("link.crash")};
    // The server records a request before the sender has its answer, so the removal of the report
    // comes later and has to be waited for.
    ASSERT_TRUE(waitFor([&] { return crashes->pendingReports() == unsent; })) << "a sent report is removed";

    const auto& batch = server.requests()[1];
    EXPECT_EQ(batch.path, "/api/events");
    EXPECT_EQ(batch.headers.value("app-secret"), secret.toLatin1());
    EXPECT_EQ(batch.headers.value("content-type"), "application/json");
    const QJsonArray events = eventsOf(batch);
    ASSERT_EQ(events.size(), 3) << "events tracked before the start were not collected";
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Window Opened"));
    EXPECT_EQ(events[2].toObject().value(QStringLiteral("properties")).toObject().value(QStringLiteral("controller")),
              QStringLiteral("FindWindow"));

    Reporting::trackEvent(QStringLiteral("Failed to read dates"));
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 3; }));
    // One event, not four: those already accepted are not sent again.
    EXPECT_EQ(eventsOf(server.requests()[2]).size(), 1);
    EXPECT_FALSE(server.requests()[2].body.contains(secret.toLatin1())) << "the secret travels only in its header";
}

TEST_F(ReportingTest, ABatchTheServiceRefusedGoesOutAgainWithTheNextOne) {
    // The first request gets 500; the list is then used up and the next gets 200.
    RecordingHttpServer server({500});
    auto analytics = std::make_shared<ReportingAnalytics>();
    analytics->setTransmissionInterval(std::chrono::milliseconds(100));
    ASSERT_TRUE(Reporting::start(secret, server.endpoint(), {analytics}));
    Reporting::trackEvent(QStringLiteral("first"));
    // The second event may be tracked only once the first batch has gone out, or both could travel
    // in it and no resend would be seen.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 1; }));
    Reporting::trackEvent(QStringLiteral("second"));
    ASSERT_TRUE(waitFor([&] { return server.requests().size() >= 2; }));
    const QJsonArray events = eventsOf(server.requests()[1]);
    ASSERT_EQ(events.size(), 2);
    // Refused events keep their place ahead of newer ones.
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("first"));
    EXPECT_EQ(events[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("second"));
}

TEST(ReportingCrashes, AFatalSignalLeavesAReportAndStillEndsTheProcess) {
    const QString folder = tarrowin::testing::TestEnvironment::makeScratchFolder(QStringLiteral("fatal-signal"));
    // The signal has to end a process, so a child takes it and the test lives on.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 3 means that the handlers could not be installed and 4 that raise() returned;
        // either fails the signal check below, which prints the code. _exit leaves without running
        // the test program's own cleanup in the child.
        if (!ReportingCrashes::installHandlers(folder)) {
            ::_exit(3);
        }
        ::raise(SIGABRT);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    // The parent must see the original signal as the cause of death, so a handler that writes the
    // report and exits normally would fail here.
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    const ReportingCrashes crashes(folder);
    const QStringList reports = crashes.pendingReports();
    ASSERT_EQ(reports.size(), 1);
    QFile report(QDir(folder).filePath(reports.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    // SIGABRT has the number 6 on Linux.
    EXPECT_TRUE(text.contains("signal: 6")) << text.toStdString();
    EXPECT_TRUE(text.contains("application: org.tarrowin.Tarrowin"));
    EXPECT_TRUE(text.contains("backtrace:"));
    struct stat folderStatus {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &folderStatus), 0);
    EXPECT_EQ(folderStatus.st_mode & 0777, 0700u) << "the reports' folder is its owner's alone";
    struct stat reportStatus {};
    ASSERT_EQ(::stat(QFile::encodeName(report.fileName()).constData(), &reportStatus), 0);
    EXPECT_EQ(reportStatus.st_mode & 0777, 0600u);
}
