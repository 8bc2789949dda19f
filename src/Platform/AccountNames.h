#pragma once

#include <QString>

#include <sys/types.h>

#include <optional>

namespace tarrowin {

// The names of user and group ids; absent when the id has no account.
class AccountNames {
public:
    static std::optional<QString> userName(uid_t user);
    static std::optional<QString> groupName(gid_t group);
};

} // namespace tarrowin
