/*
 * Builds a location of chosen folders, moving both lists in so that their paths are not copied.
 */
#include "FindWindow/Search/SearchLocation.h"

namespace tarrowin {

SearchLocation SearchLocation::other(std::vector<Path> included, std::vector<Path> excluded) {
    SearchLocation location(Kind::other);
    location.m_included = std::move(included);
    location.m_excluded = std::move(excluded);
    return location;
}

} // namespace tarrowin
