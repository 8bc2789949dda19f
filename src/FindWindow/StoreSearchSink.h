#pragma once

#include "FindWindow/FindWindowState.h"
#include "FindWindow/Search/SearchSink.h"

#include <memory>

namespace tarrowin {

// The walks' reports as the Find window's store takes them: a batch as SearchResultsUpdated, the end as
// SearchCompleted.
class StoreSearchSink : public SearchSink {
public:
    explicit StoreSearchSink(std::shared_ptr<FindWindowStore> store);

    void found(std::vector<Path> matches, quint64 search) override;
    void ended(quint64 search) override;

private:
    std::shared_ptr<FindWindowStore> m_store;
};

} // namespace tarrowin
