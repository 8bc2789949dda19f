#pragma once

#include "Components/CancellationToken.h"
#include "Components/Logger.h"
#include "FindWindow/FindWindowState.h"
#include "FindWindow/SearchDescriptor.h"
#include "FindWindow/SearchItem.h"
#include "Utilities/Path.h"
#include "Utilities/Predicate.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace tarrowin {

class SearchBoundary;
class SearchGroup;

// The walk of one search root: depth first, one folder at a time, sending the matches of each folder as one
// batch, in listing order, to the Find window's store. Folders come off the walk's stack last pushed first;
// a few reader threads list the folders at the top of the stack ahead of the walk, so the batches still go
// out in the walk's order while the reading runs in parallel. Links are never followed.
class NaiveSearch : public std::enable_shared_from_this<NaiveSearch> {
public:
    NaiveSearch(Path root, Predicate<SearchItem> filter, std::shared_ptr<SearchGroup> group, CancellationToken cancellation,
                std::shared_ptr<FindWindowStore> core, std::shared_ptr<SearchBoundary> boundary, quint64 search);
    ~NaiveSearch();

    // The body of the walk's operation on the search queue.
    void run(const SearchDescriptor& criteria);
    void doSearch();
    // Whether the walk goes into a listed folder: a directory (or, with package contents, a package) whose
    // visibility is what the criteria ask for.
    bool shouldRecurse(const SearchItem& item) const;

    // How many folders at the top of its stack the walk hands to the readers, and how many folders may be
    // queued for or read by them and not yet taken by the walk.
    static constexpr int readAheadDepth = 32;
    static constexpr int readAheadBudget = 1024;

private:
    struct Folder;
    struct Listing;
    class Descriptor;

    void list(Folder& folder) const;
    void readEntries(Folder& folder, const std::shared_ptr<Descriptor>& descriptor, Listing& listing) const;
    void readAheadOf(const std::vector<std::shared_ptr<Folder>>& stack);
    void readAhead(const std::shared_ptr<Folder>& folder);
    Listing& listingOf(Folder& folder);
    void report(const Folder& folder, Listing& listing) const;

    Logger log;
    Path root;
    Predicate<SearchItem> filter;
    std::shared_ptr<SearchGroup> group;
    CancellationToken cancellation;
    std::shared_ptr<FindWindowStore> core;
    std::optional<bool> invisibilityCriteria;
    bool includePackageContents = false;

    std::shared_ptr<SearchBoundary> m_boundary;
    quint64 m_search;
    // Set when the root is listed, before any reader starts.
    mutable dev_t m_rootDevice = 0;
    mutable std::atomic<int> m_openDescriptors{0};
    std::atomic<int> m_ahead{0};
};

} // namespace tarrowin
