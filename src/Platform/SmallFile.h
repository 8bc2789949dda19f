#pragma once

#include <QByteArray>

#include <optional>

namespace tarrowin {

// Reading a small file from a folder anyone may write to (a ".hidden" list, a sidecar). Another user can
// plant a FIFO, a link to /dev/zero or a huge file there, and none of them may stall or flood the reader: the
// file is opened without following a link and without blocking, read only when it is a regular file of at
// most the given size, in one pass.
class SmallFile {
public:
    // The whole file; absent with `error` set otherwise: ENOENT when there is none, ELOOP for a symbolic
    // link, EINVAL for anything but a regular file, EFBIG when it is larger than `largest`, or the read's
    // own error. `permissions` takes the permission bits of the file read, from the opened file itself.
    static std::optional<QByteArray> read(const QByteArray& path, qint64 largest, int* error = nullptr,
                                          unsigned* permissions = nullptr);
};

} // namespace tarrowin
