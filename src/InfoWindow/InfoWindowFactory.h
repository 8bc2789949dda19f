#pragma once

#include "Shell/WindowServices.h"

namespace tarrowin {

// Makes the Info windows the shell opens; registered with the window services at start-up.
class InfoWindowFactory : public InfoWindowService {
public:
    std::unique_ptr<InfoWindowHandle> makeInfoWindow() override;

    // Makes this factory the shell's Info window service.
    static void registerService();
};

} // namespace tarrowin
