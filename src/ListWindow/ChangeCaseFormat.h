#pragma once

#include "Common/Renaming/CaseFormat.h"
#include "ListWindow/ListWindowState.h"

#include <memory>

namespace tarrowin {

// Changes the case of the selected items' base names, their extensions kept as they are.
struct ChangeCaseFormat {
    CaseFormat caseFormat;

    void execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const;
};

} // namespace tarrowin
