/*
 * Changes the path list by copy and swap: the shared vector is const, so other holders keep the
 * old one.
 */
#include "InfoWindow/InfoWindowPaths.h"

namespace tarrowin {

// An empty list, not a null pointer, lets the accessors dereference unchecked.
InfoWindowPaths::InfoWindowPaths() : m_paths(std::make_shared<const std::vector<Path>>()) {}

InfoWindowPaths::InfoWindowPaths(std::vector<Path> paths)
    : m_paths(std::make_shared<const std::vector<Path>>(std::move(paths))) {}

void InfoWindowPaths::replace(std::size_t index, Path path) {
    std::vector<Path> changed = *m_paths;
    // A bad index throws here, before m_paths is touched.
    changed.at(index) = std::move(path);
    m_paths = std::make_shared<const std::vector<Path>>(std::move(changed));
}

void InfoWindowPaths::replaceEach(const std::function<std::optional<Path>(const Path&)>& replacement) {
    std::optional<std::vector<Path>> changed;
    for (std::size_t index = 0; index < m_paths->size(); ++index) {
        // Reads the old list, so results are not mapped again: with a to b and b to c, [a, b]
        // becomes [b, c].
        if (auto other = replacement((*m_paths)[index])) {
            if (!changed) {
                changed = *m_paths;
            }
            (*changed)[index] = std::move(*other);
        }
    }
    if (changed) {
        m_paths = std::make_shared<const std::vector<Path>>(std::move(*changed));
    }
}

} // namespace tarrowin
