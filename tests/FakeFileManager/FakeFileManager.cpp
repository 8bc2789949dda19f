// A stand-in for the desktop's file manager on a private session bus: it owns org.freedesktop.FileManager1 and
// writes each call it gets, one line each, to the file named by TARROWIN_FAKE_FILE_MANAGER_LOG. While a file of
// that name with ".refuse" appended exists, it will not start, so a test can make the bus's activation fail.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString logPath() { return qEnvironmentVariable("TARROWIN_FAKE_FILE_MANAGER_LOG"); }

void record(const QString& line) {
    QFile file(logPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(line.toUtf8() + '\n');
    }
}

class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public slots:
    void ShowFolders(const QStringList& uris, const QString&) {
        record(QStringLiteral("ShowFolders ") + uris.join(' '));
    }
    void ShowItems(const QStringList& uris, const QString&) { record(QStringLiteral("ShowItems ") + uris.join(' ')); }
    void ShowItemProperties(const QStringList& uris, const QString&) {
        record(QStringLiteral("ShowItemProperties ") + uris.join(' '));
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // The bus hands its own output to the programs it starts; keeping it open would make the test runner wait for
    // this process after the test is over.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    QCoreApplication application(argc, argv);
    if (logPath().isEmpty() || QFile::exists(logPath() + QStringLiteral(".refuse"))) {
        return EXIT_FAILURE;
    }
    FileManager manager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        return EXIT_FAILURE;
    }
    // When the private bus goes away with its test, so does the file manager.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), &application, SLOT(quit()));
    record(QStringLiteral("started %1").arg(::getpid()));
    return application.exec();
}

#include "FakeFileManager.moc"
