#pragma once

#include "Components/StateStore.h"
#include "FindWindow/ActiveSearch.h"
#include "FindWindow/ResultAction.h"
#include "FindWindow/SearchDescriptor.h"
#include "FindWindow/SearchLocation.h"

#include <optional>
#include <vector>

namespace tarrowin {

// What a Find window's user has chosen and the search it is running.
struct FindWindowState {
    SearchLocation location = SearchLocation::root();
    SearchDescriptor criteria;
    // Present from SearchStarted until the search is terminated or completes.
    std::optional<ActiveSearch> currentSearch;
    ResultAction resultAction = ResultAction::newList;
    // At least 1 when present; absent means no limit.
    std::optional<int> maxResults;

    void react(const Event& event);

private:
    void terminate(bool showResults);
    void complete(quint64 search);
    bool isRunning(quint64 search) const { return currentSearch && currentSearch->identity == search; }
};

using FindWindowStore = StateStore<FindWindowState>;

} // namespace tarrowin
