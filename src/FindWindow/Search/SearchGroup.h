#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace tarrowin {

// The walks of one search: each root's walk enters before it is queued and leaves when it ends; once every
// walk has left and the group has been told what to do then, that runs once, on a background thread.
class SearchGroup {
public:
    SearchGroup() = default;
    SearchGroup(const SearchGroup&) = delete;
    SearchGroup& operator=(const SearchGroup&) = delete;

    void enter() { m_entered.fetch_add(1); }
    void leave();
    // Runs `completion` once every walk has left; at once (in the background) when none is in the group.
    void notify(std::function<void()> completion);

private:
    void finishIfDone();

    // One extra hold until notify, so walks that end early cannot complete a group still being filled.
    std::atomic<int> m_entered{1};
    std::function<void()> m_completion;
};

} // namespace tarrowin
