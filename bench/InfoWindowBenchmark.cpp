// Prints how long an Info window takes to show for 1, 1,000, 10,000 and 40,000 paths and how long one click in
// it takes (a check box toggled, the sections redrawn), as medians with the sides alternating; the ratios of the
// click at 1,000 and 40,000 paths to the click at one path; and the open of 10,000 paths against `stat` and
// `getfattr -d` over the same paths. Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "BenchTree.h"

#include "Shell/AppDelegate.h"
#include "Shell/GlobalCommands.h"
#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowFactory.h"
#include "Utilities/FileSystems.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>

#include <sys/xattr.h>

using namespace tarrowin;

namespace {

constexpr int mostPaths = 40000;

QByteArray scratch() { return QByteArray(TARROWIN_BENCH_SCRATCH); }

// 40,000 small files with a tag each, made once and reused by later runs.
QList<QByteArray> makeItems() {
    const QByteArray folder = scratch() + "/info-items-" + QByteArray::number(mostPaths);
    const QByteArray marker = folder + "/.complete";
    QList<QByteArray> items;
    const bool made = ::access(marker.constData(), F_OK) == 0;
    if (!made) {
        std::fprintf(stderr, "generating %d files under %s ...\n", mostPaths, folder.constData());
        QDir().mkpath(QFile::decodeName(folder));
    }
    for (int index = 0; index < mostPaths; ++index) {
        const QByteArray path = folder + "/item-" + QByteArray::number(index).rightJustified(5, '0') + ".txt";
        if (!made) {
            const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (descriptor >= 0) {
                const ssize_t written = ::write(descriptor, "some text\n", 10);
                (void)written;
                ::close(descriptor);
            }
            ::setxattr(path.constData(), "user.xdg.tags", "Red", 3, 0);
        }
        items.append(path);
    }
    if (!made) {
        const int descriptor = ::open(marker.constData(), O_WRONLY | O_CREAT, 0644);
        if (descriptor >= 0)
            ::close(descriptor);
    }
    return items;
}

// The program's own folders under the scratch folder, so the run neither reads nor writes the user's.
void isolate() {
    const QByteArray home = scratch() + "/info-home";
    QDir().mkpath(QFile::decodeName(home + "/runtime"));
    ::setenv("HOME", home.constData(), 1);
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        ::setenv(variable, (home + "/" + variable).constData(), 1);
    }
    ::chmod((home + "/runtime").constData(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

void settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An Info window that is open and not among those given.
InfoWindow* newInfoWindow(AppDelegate& delegate, const std::vector<InfoWindow*>& before) {
    for (const auto& controller : delegate.reactor->currentState().activeWindows) {
        auto* window = qobject_cast<InfoWindow*>(controller.get());
        if (window && std::find(before.begin(), before.end(), window) == before.end()) {
            return window;
        }
    }
    return nullptr;
}

// The paths made from the bytes as a drop launch makes them, then the window opened on them and shown.
InfoWindow* open(AppDelegate& delegate, const QList<QByteArray>& items, int count,
                 const std::vector<InfoWindow*>& alreadyOpen = {}) {
    std::vector<Path> paths;
    paths.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        paths.emplace_back(FileSystems::defaultSystem(), FileUrl::fromPathBytes(items[index]));
    }
    delegate.reactor->run(GlobalCommands::fileInfo(paths));
    InfoWindow* window = nullptr;
    while (!(window = newInfoWindow(delegate, alreadyOpen)) || !window->window()->isVisible()) {
        settle();
    }
    settle();
    return window;
}

void close(InfoWindow* window) {
    const QPointer<InfoWindow> closing = window;
    window->close();
    while (closing) {
        settle();
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    isolate();
    QApplication application(argc, argv);
    const QList<QByteArray> items = makeItems();
    InfoWindowFactory::registerService();
    AppDelegate delegate;

    std::vector<bench::Side> opens;
    for (const int count : {1, 1000, 10000, mostPaths}) {
        opens.push_back({"open, " + std::to_string(count) + " paths",
                         [&delegate, &items, count] { close(open(delegate, items, count)); },
                         {}});
    }
    std::vector<std::string> peerArguments;
    for (int index = 0; index < 10000; ++index) {
        peerArguments.push_back(items[index].toStdString());
    }
    const bool haveGetfattr = bench::run({"getfattr", "--version"});
    std::vector<std::string> statCommand{"stat", "--"};
    statCommand.insert(statCommand.end(), peerArguments.begin(), peerArguments.end());
    std::vector<std::string> getfattrCommand{"getfattr", "-d", "--"};
    getfattrCommand.insert(getfattrCommand.end(), peerArguments.begin(), peerArguments.end());
    opens.push_back({"stat, 10000 paths", [&statCommand] { bench::run(statCommand); }, {}});
    if (haveGetfattr) {
        opens.push_back({"getfattr -d, 10000 paths", [&getfattrCommand] { bench::run(getfattrCommand); }, {}});
    }
    const std::vector<double> openMedians = bench::alternate(opens);

    // One click: the Invisible check box toggled, the change recorded and every section redrawn.
    std::vector<bench::Side> clicks;
    std::vector<InfoWindow*> windows;
    for (const int count : {1, 1000, mostPaths}) {
        InfoWindow* window = open(delegate, items, count, windows);
        windows.push_back(window);
        auto* invisible = window->window()->findChild<QCheckBox*>(QStringLiteral("invisibleCheckbox"));
        clicks.push_back({"click, " + std::to_string(count) + " paths",
                          [invisible] {
                              invisible->click();
                              settle();
                          },
                          {}});
    }
    const std::vector<double> clickMedians = bench::alternate(clicks);
    for (InfoWindow* window : windows) {
        close(window);
    }

    std::printf("Info window open (median): 1 path %.1f ms, 1,000 paths %.1f ms, 10,000 paths %.1f ms, "
                "40,000 paths %.1f ms\n",
                openMedians[0], openMedians[1], openMedians[2], openMedians[3]);
    std::printf("open 40,000 paths / open 1 path: %.2f\n", openMedians[3] / openMedians[0]);
    if (haveGetfattr) {
        std::printf("open 10,000 paths / (stat + getfattr -d over the same 10,000 paths): %.2f\n",
                    openMedians[2] / (openMedians[4] + openMedians[5]));
    } else {
        std::printf("open 10,000 paths / stat over the same 10,000 paths: %.2f (getfattr is not installed)\n",
                    openMedians[2] / openMedians[4]);
    }
    std::printf("per click (median): 1 path %.2f ms, 1,000 paths %.2f ms, 40,000 paths %.2f ms\n", clickMedians[0],
                clickMedians[1], clickMedians[2]);
    std::printf("click at 1,000 paths / click at 1 path: %.2f\n", clickMedians[1] / clickMedians[0]);
    std::printf("click at 40,000 paths / click at 1 path: %.2f\n", clickMedians[2] / clickMedians[0]);
    return 0;
}
