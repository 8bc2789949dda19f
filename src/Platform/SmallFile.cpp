/*
 * Reads a whole regular file up to a size limit, or reports an errno code. The checks run on the
 * opened descriptor rather than the path, so they describe the very file that is read. Any failure
 * is kept in a local code until the descriptor is closed, so closing cannot overwrite it.
 */
#include "Platform/SmallFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin {

namespace {

std::optional<QByteArray> failure(int code, int* error) {
    if (error != nullptr)
        *error = code;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> SmallFile::read(const QByteArray& path, qint64 largest, int* error, unsigned* permissions) {
    if (error != nullptr)
        *error = 0;
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return failure(errno, error);
    struct stat status {};
    int code = 0;
    if (::fstat(descriptor, &status) != 0)
        code = errno;
    else if (!S_ISREG(status.st_mode))
        code = EINVAL;
    else if (status.st_size > largest)
        code = EFBIG;
    QByteArray bytes;
    if (code == 0) {
        // One byte more than allowed, so a file that grew since the status is caught rather than cut short.
        bytes.resize(static_cast<qsizetype>(status.st_size) + 1);
        qsizetype filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                code = errno;
            if (got <= 0)
                break;
            filled += got;
            if (filled > largest) {
                code = EFBIG;
                break;
            }
            // The full buffer may mean more data, so it doubles up to one byte over the limit.
            // With a limit of 10 and a status size of 4 it goes 5, 10, 11; an eleventh byte then
            // gives EFBIG.
            if (filled == bytes.size())
                bytes.resize(std::min<qint64>(largest + 1, bytes.size() * 2));
        }
        bytes.truncate(filled);
    }
    ::close(descriptor);
    if (code != 0)
        return failure(code, error);
    if (permissions != nullptr)
        *permissions = status.st_mode & 07777;
    return bytes;
}

} // namespace tarrowin
