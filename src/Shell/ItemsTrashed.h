#pragma once

#include "Components/Event.h"
#include "Utilities/Path.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarrowin {

// Items that went to the Trash, by the paths they had before; the error the operation reported, if any.
struct ItemsTrashed : Event {
    std::vector<Path> items;
    std::optional<QString> error;
    ItemsTrashed(std::vector<Path> trashed, std::optional<QString> failure)
        : items(std::move(trashed)), error(std::move(failure)) {}
};

} // namespace tarrowin
