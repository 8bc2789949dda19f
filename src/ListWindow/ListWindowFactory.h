#pragma once

#include "Shell/WindowServices.h"

namespace tarrowin {

// Makes the List windows the shell opens and finds the one a window belongs to; registered with the window
// services at start-up.
class ListWindowFactory : public ListWindowService {
public:
    std::unique_ptr<ListWindowHandle> makeListWindow() override;
    std::unique_ptr<ListWindowHandle> listWindowOf(QWidget* window) override;

    // Makes this factory the shell's List window service.
    static void registerService();
};

} // namespace tarrowin
