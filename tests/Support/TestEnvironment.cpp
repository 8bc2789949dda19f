/*
 * Gives each test process its own home and hands out scratch folders. isolate builds a tree named
 * after the process id and points HOME and the XDG variables into it, so it has to run before
 * anything reads them.
 */
#include "Support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <cstdlib>
#include <unistd.h>

namespace tarrowin::testing {

namespace {

// Empty until isolate has run.
QString& homeFolder() {
    static QString folder;
    return folder;
}

QString scratchRoot() { return QStringLiteral(TARROWIN_TEST_SCRATCH); }

void setFolder(const char* variable, const QString& folder) {
    QDir().mkpath(folder);
    ::setenv(variable, QFile::encodeName(folder).constData(), 1);
}

} // namespace

void TestEnvironment::isolate() {
    const QString root = QDir(scratchRoot()).filePath(QStringLiteral("env-%1").arg(::getpid()));
    // Process ids are reused, so an earlier run may have left a folder of this name.
    QDir(root).removeRecursively();
    homeFolder() = QDir(root).filePath(QStringLiteral("home"));
    setFolder("HOME", homeFolder());
    setFolder("XDG_CONFIG_HOME", homeFolder() + QStringLiteral("/.config"));
    setFolder("XDG_DATA_HOME", homeFolder() + QStringLiteral("/.local/share"));
    setFolder("XDG_CACHE_HOME", homeFolder() + QStringLiteral("/.cache"));
    setFolder("XDG_STATE_HOME", homeFolder() + QStringLiteral("/.local/state"));
    const QString runtime = QDir(root).filePath(QStringLiteral("runtime"));
    setFolder("XDG_RUNTIME_DIR", runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("XDG_CONFIG_DIRS", QFile::encodeName(QDir(root).filePath(QStringLiteral("etc-xdg"))).constData(), 1);
    // A platform chosen by the caller is kept; otherwise no display is needed.
    if (!::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

QString TestEnvironment::home() { return homeFolder(); }

QString TestEnvironment::makeScratchFolder(const QString& name) {
    static std::atomic<int> counter{0};
    const QString folder =
        QDir(scratchRoot()).filePath(QStringLiteral("%1-%2-%3").arg(name).arg(::getpid()).arg(counter++));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QString TestEnvironment::makeScratchFolderForOtherUsers(const QString& name) {
    static const pid_t owner = ::getpid();
    static QStringList made;
    static std::mutex guard;
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tarrowin-%1-XXXXXX").arg(name));
    // mkdtemp writes the final name into pattern and makes the folder for its owner alone, hence
    // the chmod. If either fails, the result is empty.
    if (::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.constData(), 0755) != 0) {
        return {};
    }
    const QString folder = QFile::decodeName(pattern);
    const std::lock_guard lock(guard);
    if (made.isEmpty()) {
        // Registered once, after made is constructed, so it runs before made is destroyed.
        std::atexit([] {
            // A forked child inherits this handler and must not delete its parent's folders.
            if (::getpid() != owner) {
                return;
            }
            for (const QString& each : made) {
                QDir(each).removeRecursively();
            }
        });
    }
    made.append(folder);
    return folder;
}

} // namespace tarrowin::testing
