#pragma once

#include "Models/FileType.h"
#include "Platform/FileSystemError.h"
#include "Platform/FileUrl.h"

#include <optional>
#include <variant>

namespace tarrowin {

// Facts read straight from an item's URL, for walks that look at many items.
class FileUrlFacts {
public:
    // The Finder information's stationery flag; false on any failure.
    static bool isStationary(const FileUrl& url);
    // A leading "." hides without a look at the disk; else the folder's ".hidden" list or the Finder's
    // invisible flag. Absent (with a log line) when the item cannot be read.
    static std::optional<bool> isHidden(const FileUrl& url);
    // unknown when nothing exists there (a broken link included); a symbolic link is an alias.
    static std::variant<FileType, FileSystemError> fileType(const FileUrl& url);
};

} // namespace tarrowin
