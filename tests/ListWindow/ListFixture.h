#pragma once

#include "InfoWindow/InfoWindowFixture.h"
#include "InfoWindow/SectionFixture.h"
#include "ListWindow/ListWindowState.h"

#include <QThreadPool>

#include <vector>

namespace tarrowin::testing {

// Items in a scratch folder on the build folder's file system, reached through the default file system.
template <class Base> class ListFixtureOn : public Base {
protected:
    void TearDown() override
    {
        Base::TearDown();
        QThreadPool::globalInstance()->waitForDone();
    }

    Path path(const QString& name) const { return Base::pathOf(QDir(this->folder).filePath(name)); }
    Path path(const char* name) const { return path(QString::fromUtf8(name)); }
    std::vector<Path> paths(std::initializer_list<const char*> names) const
    {
        std::vector<Path> result;
        for (const char* name : names) {
            result.push_back(path(name));
        }
        return result;
    }

    static std::vector<QString> names(const std::vector<Path>& items)
    {
        std::vector<QString> result;
        for (const Path& item : items) {
            result.push_back(item.url().lastComponent());
        }
        return result;
    }

    static std::vector<QString> rootNames(const ListWindowState& state) { return names(state.dataSource->rootPaths()); }
};

using ListFixture = ListFixtureOn<InfoWindowFixture>;
// With the application running, so List windows can be opened.
using ListApplicationFixture = ListFixtureOn<ApplicationFixture>;

} // namespace tarrowin::testing
