#pragma once

class QThreadPool;

namespace tarrowin {

// The queues every search of the process shares, made at first use and never released.
class SearchQueue {
public:
    static constexpr int maximumWalks = 50;

    // "file-system-searches": one walk per search root, at most 50 at once; the others wait their turn.
    static QThreadPool& walks();
    // A few threads that read the folders a walk will visit next, so the walk finds them listed.
    static QThreadPool& readers();
};

} // namespace tarrowin
