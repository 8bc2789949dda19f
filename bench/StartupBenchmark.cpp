// Prints how long Tarrowin takes from its launch, with nothing to open, until its first window is mapped on the
// X server, beside a bare Qt window with a menu bar launched the same way, the sides alternating, as the ratio
// of the medians. Needs an X server (DISPLAY), such as `Xvfb :N -screen 0 1366x768x24`.

#include "BenchTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <X11/Xlib.h>

#include <csignal>
#include <poll.h>

namespace {

// The program launched last, still running.
pid_t launched = 0;

// Ends the program launched last. Not timed: how long a program takes to quit is no part of its start-up, and
// Tarrowin quits in order on SIGTERM (its log written out) where the bare window dies at once.
void endLaunched() {
    ::kill(launched, SIGTERM);
    int status = 0;
    ::waitpid(launched, &status, 0);
}

// Launches the program and waits until a window of its own is mapped at the top of the screen.
void launchUntilMapped(Display* display, const char* program) {
    XSync(display, True);
    pid_t child = 0;
    char* arguments[] = {const_cast<char*>(program), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&child, program, &actions, nullptr, arguments, environ) != 0) {
        std::fprintf(stderr, "cannot launch %s\n", program);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto start = std::chrono::steady_clock::now();
    bool mapped = false;
    while (!mapped && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            mapped = mapped || (event.type == MapNotify && !event.xmap.override_redirect);
        }
        if (!mapped) {
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            ::poll(&descriptor, 1, 100);
        }
    }
    launched = child;
    if (!mapped) {
        endLaunched();
        std::fprintf(stderr, "%s showed no window\n", program);
        std::exit(1);
    }
}

// Both programs run with their own home and settings under the scratch folder.
void isolate() {
    const QByteArray home = QByteArray(TARROWIN_BENCH_SCRATCH) + "/startup-home";
    QDir().mkpath(QFile::decodeName(home + "/runtime"));
    ::chmod((home + "/runtime").constData(), 0700);
    ::setenv("HOME", home.constData(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        ::setenv(variable, (home + "/" + variable).constData(), 1);
    }
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("start-up benchmark: no X server; set DISPLAY (for example Xvfb :99 -screen 0 1366x768x24)\n");
        return 0;
    }
    isolate();
    // The windows are children of the root window on a server without a window manager, and the children of
    // the frames a window manager makes.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::vector<bench::Side> sides{
        {"Tarrowin, nothing to open", [display] { launchUntilMapped(display, TARROWIN_PROGRAM); }, {}},
        {"bare Qt window with menu bar", [display] { launchUntilMapped(display, BARE_MENU_WINDOW_PROGRAM); }, {}},
    };
    const std::vector<double> medians = bench::alternate(sides, endLaunched);
    std::printf("start-up with nothing to open / bare Qt window with a menu bar (median): %.2f\n",
                medians[0] / medians[1]);
    XCloseDisplay(display);
    return 0;
}
