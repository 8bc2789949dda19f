#pragma once

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarrowin::testing {

// Tests run as root, where no permission is refused: work of another user runs in a child that dropped to
// that user's ids.
inline void becomeUser(uid_t user) {
    if (::setgid(user) != 0 || ::setuid(user) != 0) {
        ::_exit(100);
    }
}

// Another user at work at the same time: the work runs over and over in a child that became the user, until
// the holder goes (or the work ends the child itself).
class OtherUser {
public:
    template <class Work> OtherUser(uid_t user, Work work) {
        m_child = ::fork();
        if (m_child == 0) {
            becomeUser(user);
            for (;;) {
                work();
            }
        }
    }
    ~OtherUser() {
        ::kill(m_child, SIGKILL);
        int status = 0;
        ::waitpid(m_child, &status, 0);
    }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

private:
    pid_t m_child = -1;
};

} // namespace tarrowin::testing
