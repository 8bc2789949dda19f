#pragma once

#include "Utilities/Path.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace tarrowin {

// The matches of one search, in arrival order. The paths live in storage shared by every copy, which only
// grows, so copying a state that holds them copies nothing but a count: a long search does not become
// quadratic. A copy sees the first `size()` paths it was made with; appending to the newest copy extends the
// shared storage, appending to an older one first gives that copy storage of its own. A copy may be read on
// one thread while the store's thread appends to a newer one.
class SearchResults {
public:
    SearchResults();

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const Path& at(qsizetype index) const;
    const Path& operator[](qsizetype index) const { return at(index); }

    void append(const std::vector<Path>& batch);

    // The first `count` paths (all of them when there are fewer), as a list of their own.
    std::vector<Path> first(qsizetype count) const;
    std::vector<Path> all() const { return first(m_count); }

    // Equal when they hold the same paths in the same order.
    friend bool operator==(const SearchResults& a, const SearchResults& b);

private:
    class Storage;
    std::shared_ptr<Storage> m_storage;
    qsizetype m_count = 0;
};

} // namespace tarrowin
