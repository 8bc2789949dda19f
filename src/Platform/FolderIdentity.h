#pragma once

#include <QHashFunctions>

#include <sys/types.h>

namespace tarrowin {

// A folder as the file system knows it, however it was reached: walks keep these to visit no folder twice.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

inline size_t qHash(const FolderIdentity& identity, size_t seed = 0) noexcept {
    return qHashMulti(seed, static_cast<quint64>(identity.device), static_cast<quint64>(identity.inode));
}

} // namespace tarrowin
