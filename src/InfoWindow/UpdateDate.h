#pragma once

#include "InfoWindow/EditableField.h"
#include "InfoWindow/InfoWindowState.h"

#include <memory>

namespace tarrowin {

// Sets one of the shown item's three dates in a sheet on the Info window: picked in the date picker sheet, or
// shifted in the date adjuster sheet. The sheet starts from the date on disk, never from a pending one; its
// answer becomes a pending change, and a cancelled sheet makes the sections redraw.
struct UpdateDate {
    EditableField field;
    bool adjust = false;

    void execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const;
};

} // namespace tarrowin
