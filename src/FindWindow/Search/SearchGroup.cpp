/*
 * Whichever call drops the last hold, a walk's or notify's, starts the completion.
 */
#include "FindWindow/Search/SearchGroup.h"

#include "FindWindow/Search/SearchQueue.h"

namespace tarrowin {

void SearchGroup::leave() { finishIfDone(); }

void SearchGroup::notify(std::function<void()> completion) {
    // Stored before notify's hold is dropped, since another thread may then start it.
    m_completion = std::move(completion);
    finishIfDone();
}

void SearchGroup::finishIfDone() {
    if (m_entered.fetch_sub(1, std::memory_order_acq_rel) == 1)
        SearchQueue::completions().start(std::move(m_completion));
}

} // namespace tarrowin
