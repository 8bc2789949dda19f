#pragma once

#include "Platform/FileTime.h"
#include "Models/FileType.h"
#include "Utilities/Path.h"

#include <QString>

#include <optional>
#include <tuple>
#include <utility>

namespace tarrowin {

// Item functions built on the views.
class Files {
public:
    Files() = delete;

    struct Dates {
        std::optional<FileTime> creation;
        FileTime lastModified;
        FileTime lastAccessed;
    };
    struct ContentCounts {
        qint64 files = 0;
        qint64 folders = 0;
        friend bool operator==(const ContentCounts&, const ContentCounts&) = default;
    };

    // Absent when the item has no basic view.
    static std::optional<Dates> dates(const Path& path);
    // The Finder comment, read from the item's attribute.
    static std::optional<QString> comment(const Path& path);
    // Writes the comment, or removes it without a text. Never reports a failure; a text that cannot be
    // stored leaves the comment as it was. Safe on any thread.
    static void setComment(const Path& path, const std::optional<QString>& text);
    // Absent when the item has no full view.
    static std::optional<FileType> type(const Path& path);
    // Files and folders below a folder, counted through its file system. A link to a folder counts as a folder
    // and is not followed; no folder is counted into twice and pseudo and network file systems met on the way
    // are not entered. Absent when nothing is there or the count cannot finish, 0 and 0 for anything but a folder.
    static std::optional<ContentCounts> countContents(const Path& path, bool recursing);
};

} // namespace tarrowin
