#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <memory>

namespace tarrowin {

// Apply: writes the pending changes of the shown item (its dates and flags, then its Finder attributes, then
// its new name) and reports ChangesApplied or ChangesFailed to the store. A failure restores what had already
// been written. Nothing is written when a pending change cannot be written at all or the new name would leave
// its folder.
class AcceptChanges {
public:
    void execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const;

    // The same, telling the caller whether every change was written.
    static bool apply(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core);
};

} // namespace tarrowin
