#pragma once

#include "InfoWindow/InfoWindowFixture.h"
#include "InfoWindow/SectionFixture.h"
#include "Helpers/WaitFor.h"
#include "ListWindow/ListWindow.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/ListWindowState.h"

#include <QTreeView>

#include <QThreadPool>

#include <vector>

namespace tarrowin::testing {

// Items in a scratch folder on the build folder's file system, reached through the default file system.
template <class Base> class ListFixtureOn : public Base {
protected:
    void TearDown() override {
        Base::TearDown();
        QThreadPool::globalInstance()->waitForDone();
    }

    Path path(const QString& name) const { return Base::pathOf(QDir(this->folder).filePath(name)); }
    Path path(const char* name) const { return path(QString::fromUtf8(name)); }
    std::vector<Path> paths(std::initializer_list<const char*> names) const {
        std::vector<Path> result;
        for (const char* name : names) {
            result.push_back(path(name));
        }
        return result;
    }

    static std::vector<QString> names(const std::vector<Path>& items) {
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

// Shown List windows, kept by the application-wide store until the test ends.
class ListWindowFixture : public ListApplicationFixture {
protected:
    ListWindow* open(const std::vector<Path>& items) {
        auto* list = new ListWindow();
        if (!items.empty()) {
            list->core()->send(ItemsAddedEvent(items));
        }
        list->showWindow();
        letEventsRun(20);
        return list;
    }

    // Selects exactly these root rows.
    static void select(ListWindow* list, std::initializer_list<int> rows) {
        QTreeView* outline = list->outlineView();
        outline->selectionModel()->clearSelection();
        for (const int row : rows) {
            outline->selectionModel()->select(outline->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        letEventsRun(10);
    }
};

} // namespace tarrowin::testing
