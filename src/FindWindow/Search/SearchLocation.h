#pragma once

#include "Utilities/Path.h"

#include <vector>

namespace tarrowin {

// Where a search looks: chosen folders, every local volume, the start-up volume or the home folder.
class SearchLocation {
public:
    enum class Kind { other, local, root, home };

    // Folders chosen in the custom-location view; `excluded` is carried but nothing reads it.
    static SearchLocation other(std::vector<Path> included, std::vector<Path> excluded);
    static SearchLocation local() { return SearchLocation(Kind::local); }
    static SearchLocation root() { return SearchLocation(Kind::root); }
    static SearchLocation home() { return SearchLocation(Kind::home); }

    Kind kind() const { return m_kind; }
    // The folders of `other`; empty for the other cases.
    const std::vector<Path>& included() const { return m_included; }
    const std::vector<Path>& excluded() const { return m_excluded; }

    friend bool operator==(const SearchLocation&, const SearchLocation&) = default;

private:
    explicit SearchLocation(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::vector<Path> m_included;
    std::vector<Path> m_excluded;
};

} // namespace tarrowin
