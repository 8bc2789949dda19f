#pragma once

#include "Components/StateStore.h"
#include "FindWindow/ActiveSearch.h"
#include "FindWindow/ResultAction.h"
#include "FindWindow/Search/SearchDescriptor.h"
#include "FindWindow/Search/SearchLocation.h"

#include <optional>
#include <vector>

namespace tarrowin {

// What a Find window's user has chosen and the search it is running.
struct FindWindowState {
    SearchLocation location = SearchLocation::root();
    SearchDescriptor criteria;
    // Why the name row's pattern does not compile, while it does not; a search would run without what the user
    // typed, so none starts.
    std::optional<QString> invalidNamePattern;
    // Present from SearchStarted until the search is terminated or completes.
    std::optional<ActiveSearch> currentSearch;
    ResultAction resultAction = ResultAction::newList;
    // At least 1 when present; absent means no limit.
    std::optional<int> maxResults;
    // The identity of the last search when it ran to its end without a match; cleared when the next one starts.
    std::optional<quint64> searchThatFoundNothing;

    void react(const Event& event);

private:
    void terminate(bool showResults);
    void complete(quint64 search);
    void handOnResults() const;
    bool isRunning(quint64 search) const { return currentSearch && currentSearch->identity == search; }
};

using FindWindowStore = StateStore<FindWindowState>;

} // namespace tarrowin
