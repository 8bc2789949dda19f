#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarrowin {

// The names of the machine's local users and groups, without the service accounts whose names begin with "_",
// in the order of the local account files; absent (and logged) when those cannot be read. Read afresh on every
// call.
class SystemInfo {
public:
    static std::optional<QStringList> allUsers();
    static std::optional<QStringList> allGroups();

    // The same from a file in the form of /etc/passwd or /etc/group.
    static std::optional<QStringList> userNames(const QString& passwdPath);
    static std::optional<QStringList> groupNames(const QString& groupPath);

    // The record names of the text of such a file: the first field of each line, without comments, the "+"/"-"
    // lines that pull in network accounts and the names beginning with "_".
    static QStringList recordNames(const QByteArray& contents);
};

} // namespace tarrowin
