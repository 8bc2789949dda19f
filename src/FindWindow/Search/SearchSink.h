#pragma once

#include "Utilities/Path.h"

#include <QtGlobal>

#include <vector>

namespace tarrowin {

// Where a search's walks report: each batch of matches in the walk's order, and the end once every walk of the
// search has finished. Called from the search queue's threads, so whoever listens must take the calls there.
class SearchSink {
public:
    virtual ~SearchSink() = default;

    virtual void found(std::vector<Path> matches, quint64 search) = 0;
    virtual void ended(quint64 search) = 0;
};

} // namespace tarrowin
