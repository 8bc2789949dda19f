#pragma once

#include "Utilities/Path.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarrowin {

// The items of an Info window, in the order it was opened with. Every copy of the window's state shares one
// list, so an edit (which copies the state) copies no path however many the window holds; a change gives the
// changed copy a list of its own.
class InfoWindowPaths {
public:
    using const_iterator = std::vector<Path>::const_iterator;
    using iterator = const_iterator;
    using value_type = Path;

    InfoWindowPaths();
    InfoWindowPaths(std::vector<Path> paths);

    std::size_t size() const { return m_paths->size(); }
    bool empty() const { return m_paths->empty(); }
    const Path& operator[](std::size_t index) const { return (*m_paths)[index]; }
    const_iterator begin() const { return m_paths->begin(); }
    const_iterator end() const { return m_paths->end(); }
    const std::vector<Path>& list() const { return *m_paths; }

    // The path at the index replaced.
    void replace(std::size_t index, Path path);
    // Each path the function maps to another replaced; the list stays shared when it maps none.
    void replaceEach(const std::function<std::optional<Path>(const Path&)>& replacement);

    // Whether both are the one list: nothing changed it between them.
    bool isSameList(const InfoWindowPaths& other) const { return m_paths == other.m_paths; }

    friend bool operator==(const InfoWindowPaths& a, const InfoWindowPaths& b) {
        return a.isSameList(b) || *a.m_paths == *b.m_paths;
    }
    friend bool operator==(const InfoWindowPaths& a, const std::vector<Path>& b) { return *a.m_paths == b; }

private:
    std::shared_ptr<const std::vector<Path>> m_paths;
};

} // namespace tarrowin
