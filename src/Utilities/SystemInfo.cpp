/*
 * Lists account names by reading a colon-separated text file whole and keeping the first field of
 * each usable line. Users and groups share one reader and one parser and differ in path and log
 * wording; recordNames goes straight to the parser, so it needs no file.
 */
#include "Utilities/SystemInfo.h"

#include "Components/Logger.h"

#include <QFile>

namespace tarrowin {

namespace {

const Logger& log() {
    static const Logger logger{QStringLiteral("OpenDirectory")};
    return logger;
}

QStringList recordNamesIn(const QByteArray& contents, const QString& traceText) {
    QStringList names;
    for (const QByteArray& line : contents.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // A colon at 0 means an empty name and -1 means no colon, so blank lines drop out here as
        // well. "root:x:0:0" has its colon at 4 and gives "root".
        if (colon <= 0 || line.startsWith('#') || line.startsWith('+') || line.startsWith('-')) {
            continue;
        }
        const QString name = QString::fromUtf8(line.left(colon));
        // Logged before the underscore test, so the trace also shows the names that are then left
        // out. The bracket closes the one opened in the caller's text.
        log().trace(traceText + name + QLatin1Char(']'));
        if (!name.startsWith(QLatin1Char('_'))) {
            names.append(name);
        }
    }
    return names;
}

std::optional<QStringList> readRecordNames(const QString& path, const QString& traceText, const QString& errorText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log().error(errorText + file.errorString() + QLatin1Char(']'));
        return std::nullopt;
    }
    const QByteArray contents = file.readAll();
    // readAll returns whatever it got before a failure, so without this test a partial list would
    // pass for a complete one.
    if (file.error() != QFileDevice::NoError) {
        log().error(errorText + file.errorString() + QLatin1Char(']'));
        return std::nullopt;
    }
    return recordNamesIn(contents, traceText);
}

} // namespace

std::optional<QStringList> SystemInfo::userNames(const QString& passwdPath) {
    return readRecordNames(passwdPath, QStringLiteral("filtering username. name=["),
                           QStringLiteral("failed to read OpenDirectory for users. error=["));
}

std::optional<QStringList> SystemInfo::groupNames(const QString& groupPath) {
    return readRecordNames(groupPath, QStringLiteral("filtering group name. name=["),
                           QStringLiteral("failed to read OpenDirectory for groups. error=["));
}

// Text without usable lines gives an empty list; there is no absent result, as nothing is read
// from disk.
QStringList SystemInfo::recordNames(const QByteArray& contents) {
    return recordNamesIn(contents, QStringLiteral("filtering record name. name=["));
}

std::optional<QStringList> SystemInfo::allUsers() { return userNames(QStringLiteral("/etc/passwd")); }

std::optional<QStringList> SystemInfo::allGroups() { return groupNames(QStringLiteral("/etc/group")); }

} // namespace tarrowin
