#pragma once

#include "Components/CancellationToken.h"
#include "Components/Logger.h"
#include "FindWindow/Search/SearchDescriptor.h"
#include "FindWindow/Search/SearchItem.h"
#include "FindWindow/Search/SearchSink.h"
#include "Utilities/Path.h"
#include "Utilities/Predicate.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace tarrowin {

class SearchBoundary;
class SearchGroup;

// The walk of one search root: depth first, one folder at a time, sending the matches of each folder as one
// batch, in listing order, to the search's sink. Folders come off the walk's stack last pushed first;
// a few reader threads list the folders at the top of the stack ahead of the walk, so the batches still go
// out in the walk's order while the reading runs in parallel. Links are never followed.
class NaiveSearch : public std::enable_shared_from_this<NaiveSearch> {
public:
    NaiveSearch(Path root, Predicate<SearchItem> filter, std::shared_ptr<SearchGroup> group,
                CancellationToken cancellation, std::shared_ptr<SearchSink> sink,
                std::shared_ptr<SearchBoundary> boundary, quint64 search);
    ~NaiveSearch();

    // The body of the walk's operation on the search queue.
    void run(const SearchDescriptor& criteria);
    void doSearch();
    // Whether the walk goes into a listed folder: a directory (or, with package contents, a package) whose
    // visibility is what the criteria ask for.
    bool shouldRecurse(const SearchItem& item) const;

    // How many folders the readers may queue for themselves or read, below the folders the walk has pushed,
    // and not yet taken by the walk.
    static constexpr int readAheadBudget = 1024;
    // The matches of the folders walked one after the other go to the sink together, in the walk's order,
    // once there are this many or this long after the last batch, and when the walk ends: a batch per folder
    // costs the store and the window more than the walk itself when most items match.
    static constexpr size_t mergedBatchSize = 4096;
    static constexpr std::chrono::milliseconds mergedBatchInterval{25};

private:
    struct Folder;
    struct Listing;
    class Descriptor;

    void list(Folder& folder) const;
    std::optional<size_t> readAll(int descriptor, std::vector<char>& entries, Listing& listing) const;
    void readEntries(Folder& folder, const std::shared_ptr<Descriptor>& descriptor, Listing& listing) const;
    bool claimForReading(const std::shared_ptr<Folder>& folder, bool withinBudget);
    using FolderIterator = std::vector<std::shared_ptr<Folder>>::const_iterator;
    void readAhead(FolderIterator begin, FolderIterator end, bool withinBudget);
    void readBelow(std::shared_ptr<Folder> folder);
    Listing& listingOf(Folder& folder);
    void report(const Folder& folder, Listing& listing);
    void sendPending();

    Logger log;
    Path root;
    Predicate<SearchItem> filter;
    std::shared_ptr<SearchGroup> group;
    CancellationToken cancellation;
    std::shared_ptr<SearchSink> sink;
    std::optional<bool> invisibilityCriteria;
    bool includePackageContents = false;

    std::shared_ptr<SearchBoundary> m_boundary;
    quint64 m_search;
    // Set when the root is listed, before any reader starts.
    mutable dev_t m_rootDevice = 0;
    mutable std::atomic<int> m_openDescriptors{0};
    std::atomic<int> m_ahead{0};
    using Clock = std::chrono::steady_clock;
    // The walk's own, touched by its thread alone.
    std::vector<Path> m_pending;
    Clock::time_point m_lastSent;
};

} // namespace tarrowin
