#pragma once

#include "Components/CancellationToken.h"
#include "FindWindow/Search/SearchResults.h"

#include <QtGlobal>

namespace tarrowin {

// The search a Find window is running: the matches so far and the token its walks share. Copies share both
// the token and the identity, which the search's batches and completion carry so that nothing of an ended
// search reaches a later one.
struct ActiveSearch {
    // A new search: no results, a new token, an identity no other search of the process has.
    ActiveSearch();

    SearchResults results;
    CancellationToken cancellation;
    quint64 identity;
};

} // namespace tarrowin
