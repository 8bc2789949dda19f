#pragma once

#include "InfoWindow/InfoWindowFixture.h"
#include "ListWindow/ListWindowState.h"

#include <QThreadPool>

#include <vector>

namespace tarrowin::testing {

// Items in a scratch folder on the build folder's file system, reached through the default file system.
class ListFixture : public InfoWindowFixture {
protected:
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    Path path(const QString& name) const { return pathOf(QDir(folder).filePath(name)); }
    Path path(const char* name) const { return path(QString::fromUtf8(name)); }

    static std::vector<QString> names(const std::vector<Path>& paths)
    {
        std::vector<QString> result;
        for (const Path& item : paths) {
            result.push_back(item.url().lastComponent());
        }
        return result;
    }

    static std::vector<QString> rootNames(const ListWindowState& state) { return names(state.dataSource->rootPaths()); }
};

} // namespace tarrowin::testing
