#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tarrowin {

// Walks everything below a folder without following symbolic links, visiting no folder twice and staying
// off pseudo and network file systems (unless the folder itself is on one). Folders it may not enter (no
// access, gone meanwhile) are passed over.
//
// Depth is limited neither by the length of a path nor by open descriptors: the walk goes from folder to
// folder by name, relative to the folder above, and keeps only a few folders open, opening one again from the
// folder above it when it is needed again. A walk that still cannot finish gives no result rather than a part.
class FolderWalk {
public:
    struct Totals {
        // Sizes of the files and links below the folder, each file's resource fork included.
        qint64 size = 0;
        // Everything but folders; a link to a folder counts as a folder.
        qint64 files = 0;
        qint64 folders = 0;
        friend bool operator==(const Totals&, const Totals&) = default;
    };
    enum class Measure {
        // Counts only, from the types the listing gives: no status of a file is read.
        counts,
        // Counts and the total size.
        sizes,
    };

    // Everything below the folder; absent when it cannot be opened or the walk cannot finish. With
    // `recursing` false only the folder's own entries are counted.
    static std::optional<Totals> walk(const QByteArray& folder, Measure measure, bool recursing = true);

    // The total size of everything below the folder; absent when it cannot be walked to the end. A walk of a
    // folder already being walked waits for that walk's result rather than walking the folder again.
    static std::optional<qint64> totalSize(const QByteArray& folder);

    // Called with the folder when a walk for `totalSize` starts, on the walking thread.
    static void setWalkStartedHookForTesting(std::function<void(const QByteArray&)> hook);
    // Makes walks read forks by path, as on kernels that cannot read them by a folder's descriptor.
    static void setForksReadByPathForTesting(bool byPath);
    // The most folders a walk keeps open at once.
    static constexpr int descriptorBudget = 16;
};

} // namespace tarrowin
