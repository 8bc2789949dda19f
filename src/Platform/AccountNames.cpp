/*
 * Translates numeric user and group ids into names through the reentrant POSIX lookups. Both
 * functions pass their system call and the field that holds the name to one shared template, which
 * owns the buffer and the retry.
 */
#include "Platform/AccountNames.h"

#include <QByteArray>

#include <cerrno>
#include <grp.h>
#include <pwd.h>

namespace tarrowin {

namespace {

// Retries with a larger buffer while the lookup asks for one.
template <typename Record, typename Lookup, typename NameOf>
std::optional<QString> lookUp(Lookup lookup, NameOf nameOf) {
    // Each ERANGE multiplies the buffer by four, so the eight attempts run from 1 KiB up to 16 MiB
    // before giving up.
    QByteArray buffer(1024, '\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        Record record{};
        Record* found = nullptr;
        const int error = lookup(&record, buffer.data(), static_cast<size_t>(buffer.size()), &found);
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        // An id without an entry is reported as error 0 with a null record, so both have to be
        // checked.
        if (error != 0 || found == nullptr || nameOf(*found) == nullptr)
            return std::nullopt;
        // The record's strings point into the buffer, so the name is copied out before the buffer
        // goes.
        return QString::fromUtf8(nameOf(*found));
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> AccountNames::userName(uid_t user) {
    return lookUp<passwd>([user](passwd* record, char* buffer, size_t size,
                                 passwd** found) { return ::getpwuid_r(user, record, buffer, size, found); },
                          [](const passwd& record) { return record.pw_name; });
}

std::optional<QString> AccountNames::groupName(gid_t group) {
    return lookUp<struct group>(
        [group](struct group* record, char* buffer, size_t size, struct group** found) {
            return ::getgrgid_r(group, record, buffer, size, found);
        },
        [](const struct group& record) { return record.gr_name; });
}

} // namespace tarrowin
