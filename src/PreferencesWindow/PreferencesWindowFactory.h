#pragma once

#include "Shell/WindowServices.h"

namespace tarrowin {

// Makes the Preferences windows the application menu opens; registered with the window services at start-up.
class PreferencesWindowFactory : public PreferencesWindowService {
public:
    std::unique_ptr<WindowHandle> makePreferencesWindow() override;

    // Makes this factory the shell's Preferences window service.
    static void registerService();
};

} // namespace tarrowin
