#pragma once

#include "Components/StateStore.h"
#include "Shell/GlobalState.h"

#include <memory>

namespace tarrowin {

class MainMenu;

// What the shell's commands and the windows need of the running application. It is handed to them, so that a
// window or command used on its own (a test, a window without the rest of the application) is given none or a
// stand-in instead of finding a process-wide one.
class Application {
public:
    using Store = StateStore<GlobalState>;

    virtual ~Application() = default;

    // The application-wide store.
    virtual const std::shared_ptr<Store>& store() const = 0;
    // The menu bar every top-level window gets; null before it is made.
    virtual MainMenu* mainMenu() const = 0;
};

} // namespace tarrowin
