#pragma once

#include "Shell/WindowServices.h"

namespace tarrowin {

// Makes the Find windows the shell opens; registered with the window services at start-up.
class FindWindowFactory : public FindWindowService {
public:
    std::unique_ptr<WindowHandle> makeFindWindow() override;

    // Makes this factory the shell's Find window service.
    static void registerService();
};

} // namespace tarrowin
