#pragma once

#include <QtGlobal>

namespace tarrowin {

// An item's size: the bytes it holds and the bytes it occupies on its volume.
struct FileSize {
    qint64 actual = -1;
    qint64 allocated = -1;

    // A size that cannot be read or does not apply.
    static const FileSize Unknown;

    bool operator==(const FileSize&) const = default;
};

inline constexpr FileSize FileSizeUnknown{-1, -1};
inline const FileSize FileSize::Unknown = FileSizeUnknown;

} // namespace tarrowin
