#pragma once

namespace tarrowin {

// Makes SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C in a terminal) quit the application through its
// event loop, so it ends as it does from the Quit command: the terminate callback runs and the logs are written.
class TerminationSignals {
public:
    // Needs the application object; call once.
    static bool quitApplicationOnSignal();
};

} // namespace tarrowin
