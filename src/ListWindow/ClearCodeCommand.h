#pragma once

#include "ListWindow/ListWindowState.h"

#include <memory>

namespace tarrowin {

// Removes the classic creator or type code of every selected item; an item that cannot be read or written is
// logged and the others go on.
struct ClearCodeCommand {
    enum class Code { Creator, Type };
    Code code;

    void execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const;
};

inline ClearCodeCommand ClearCreatorCommand() { return {ClearCodeCommand::Code::Creator}; }
inline ClearCodeCommand ClearTypeCommand() { return {ClearCodeCommand::Code::Type}; }

} // namespace tarrowin
