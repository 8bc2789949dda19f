/*
 * Forwards a search's reports to the shared store as events that carry the search number, which
 * tells one search's reports from another's.
 */
#include "FindWindow/StoreSearchSink.h"

#include "FindWindow/FindWindowEvents.h"

namespace tarrowin {

StoreSearchSink::StoreSearchSink(std::shared_ptr<FindWindowStore> store) : m_store(std::move(store)) {}

void StoreSearchSink::found(std::vector<Path> matches, quint64 search) {
    m_store->send(SearchResultsUpdated(std::move(matches), false, search));
}

void StoreSearchSink::ended(quint64 search) { m_store->send(SearchCompleted(search)); }

} // namespace tarrowin
