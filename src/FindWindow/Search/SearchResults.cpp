/*
 * Keeps paths in fixed-size chunks behind a lock, while each results object holds only a count and
 * a share of the storage. Appending succeeds in place only for a copy whose count still equals the
 * storage's size; otherwise that copy moves to storage of its own.
 */
#include "FindWindow/Search/SearchResults.h"

#include <algorithm>
#include <mutex>

namespace tarrowin {

// Chunks that never move once made, so a path read through one copy stays where it is while another grows.
class SearchResults::Storage {
public:
    static constexpr qsizetype chunkSize = 4096;

    const Path& at(qsizetype index) const {
        const Path* chunk = nullptr;
        {
            // The lock covers the chunk table, which an append may reallocate. The path is read
            // after it is released, because filled slots are not written again.
            const std::lock_guard lock(m_mutex);
            chunk = m_chunks[static_cast<size_t>(index / chunkSize)].get();
        }
        // Index 5000 lies in chunk 1, at slot 5000 - 4096 = 904.
        return chunk[index % chunkSize];
    }

    std::vector<Path> copyFirst(qsizetype count) const {
        std::vector<Path> paths;
        paths.reserve(static_cast<size_t>(count));
        const std::lock_guard lock(m_mutex);
        for (qsizetype index = 0; index < count; ++index)
            paths.push_back(m_chunks[static_cast<size_t>(index / chunkSize)][index % chunkSize]);
        return paths;
    }

    // Appends when the storage still ends at `expectedSize`; false when some copy appended meanwhile.
    bool append(qsizetype expectedSize, const std::vector<Path>& batch) {
        const std::lock_guard lock(m_mutex);
        if (m_size != expectedSize)
            return false;
        for (const Path& path : batch) {
            // True for an empty storage and after each full chunk, so the last chunk has a free
            // slot below.
            if (m_size % chunkSize == 0)
                m_chunks.push_back(std::make_unique<Path[]>(chunkSize));
            m_chunks.back()[m_size % chunkSize] = path;
            ++m_size;
        }
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Path[]>> m_chunks;
    qsizetype m_size = 0;
};

SearchResults::SearchResults() : m_storage(std::make_shared<Storage>()) {}

const Path& SearchResults::at(qsizetype index) const {
    Q_ASSERT(index >= 0 && index < m_count);
    return m_storage->at(index);
}

void SearchResults::append(const std::vector<Path>& batch) {
    if (batch.empty())
        return;
    // If this copy counts 3 paths and another has extended the storage to 5, the first 3 are
    // copied out and the batch follows them, leaving the other's paths untouched.
    if (!m_storage->append(m_count, batch)) {
        auto own = std::make_shared<Storage>();
        own->append(0, first(m_count));
        own->append(m_count, batch);
        m_storage = std::move(own);
    }
    m_count += static_cast<qsizetype>(batch.size());
}

std::vector<Path> SearchResults::first(qsizetype count) const {
    // A negative count gives an empty list.
    return m_storage->copyFirst(std::clamp<qsizetype>(count, 0, m_count));
}

bool operator==(const SearchResults& a, const SearchResults& b) {
    if (a.m_count != b.m_count)
        return false;
    // Shared storage with equal counts means the same leading paths, so no comparison is needed.
    if (a.m_storage == b.m_storage)
        return true;
    for (qsizetype index = 0; index < a.m_count; ++index) {
        if (!(a.at(index) == b.at(index)))
            return false;
    }
    return true;
}

} // namespace tarrowin
