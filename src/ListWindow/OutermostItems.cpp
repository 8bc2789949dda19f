/*
 * Finds nesting among paths by comparing path bytes alone, without reading the disk: both
 * functions climb from a path towards the root and stop at the first folder that matches.
 */
#include "ListWindow/OutermostItems.h"

#include <QByteArray>
#include <QSet>

namespace tarrowin {

namespace {

// The folders above a path, from its parent up to the root, in path bytes.
template <class Visit> void forEachFolderAbove(QByteArray path, const Visit& visit) {
    // "/a/b" visits "/a", then "/", since cutting at slash 0 leaves an empty string; a visit
    // returning true ends the climb.
    for (qsizetype slash = path.lastIndexOf('/'); slash >= 0; slash = path.lastIndexOf('/')) {
        path.truncate(slash);
        if (visit(path.isEmpty() ? QByteArray("/") : path)) {
            return;
        }
    }
}

} // namespace

std::vector<Path> outermostItems(const std::vector<Path>& items) {
    QSet<QByteArray> batch;
    for (const Path& item : items) {
        batch.insert(item.url().pathBytes());
    }
    std::vector<Path> outermost;
    for (const Path& item : items) {
        bool held = false;
        const QByteArray bytes = item.url().pathBytes();
        // The climb from "/" would visit "/" itself, so without this test the root would count as
        // inside itself.
        if (bytes != "/") {
            forEachFolderAbove(bytes, [&](const QByteArray& folder) { return held = batch.contains(folder); });
        }
        if (!held) {
            outermost.push_back(item);
        }
    }
    return outermost;
}

bool liesInside(const Path& inner, const Path& outer) {
    const QByteArray folder = outer.url().pathBytes();
    bool inside = false;
    if (inner.url().pathBytes() != "/") {
        forEachFolderAbove(inner.url().pathBytes(), [&](const QByteArray& above) { return inside = above == folder; });
    }
    return inside;
}

} // namespace tarrowin
