/*
 * Numbers each new search from one atomic counter, starting at 1, so searches begun on different
 * threads get different identities.
 */
#include "FindWindow/ActiveSearch.h"

#include <atomic>

namespace tarrowin {

namespace {

quint64 nextIdentity() {
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

ActiveSearch::ActiveSearch() : identity(nextIdentity()) {}

} // namespace tarrowin
