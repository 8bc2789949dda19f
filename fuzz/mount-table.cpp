#include "Platform/MountTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The kernel writes these four bytes of a mount point as a backslash and three octal digits.
QByteArray escaped(const QByteArray& field) {
    QByteArray out;
    for (const char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const auto value = static_cast<unsigned char>(c);
            out += '\\';
            out += char('0' + ((value >> 6) & 7));
            out += char('0' + ((value >> 3) & 7));
            out += char('0' + (value & 7));
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The mount table is text another program can shape (a mount point's name is chosen by whoever mounts it): any
// bytes parse without harm, and a line the kernel would write gives back the mount point and type it names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)tarrowin::MountTable::parse(bytes);

    QByteArray mountPoint = bytes.left(200);
    mountPoint.replace('\0', '_');
    mountPoint.prepend('/');
    const QByteArray line = "36 35 98:7 / " + escaped(mountPoint) + " rw,noatime shared:1 - ext4 /dev/sda1 rw\n";
    const QList<tarrowin::Mount> mounts = tarrowin::MountTable::parse("garbage line\n" + line);
    if (mounts.size() != 1 || mounts.front().mountPoint != mountPoint || mounts.front().fileSystemType != "ext4") {
        std::abort();
    }
    return 0;
}
