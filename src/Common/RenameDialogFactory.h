#pragma once

#include "Shell/WindowServices.h"

namespace tarrowin {

// Makes the rename dialogs the shell's rename command runs; registered with the window services at start-up.
class RenameDialogFactory : public RenameWindowService {
public:
    std::unique_ptr<RenameDialogHandle> makeRenameDialog(const std::vector<Path>& items) override;
    std::unique_ptr<RenameConfirmationHandle>
    makeRenameConfirmation(const std::vector<Path>& items, std::shared_ptr<const RenamingStrategy> strategy) override;

    // Makes this factory the shell's rename service.
    static void registerService();
};

} // namespace tarrowin
