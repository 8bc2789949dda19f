// Prints the time of a search matching every one of about 2,000,000 entries through a Find window's store, and
// the time of the same search with its results handed to a new List window, until every row is in the model and
// the view has laid it out, and the ratio of the two (target <= 4). The tree is 2,000 folders of 1,000 hard links
// each (one inode a folder, so it costs directory entries only), made once under the build folder and reused.

#include "BenchTree.h"

#include "FindWindow/ExecuteSearch.h"
#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/FindWindowState.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/ListWindowState.h"
#include "Utilities/FileSystems.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace tarrowin;

constexpr int folders = 2000;
constexpr int linksPerFolder = 1000;

QByteArray treePath() { return QByteArray(TARROWIN_BENCH_SCRATCH) + "/links-2000000"; }

QByteArray makeTree() {
    const QByteArray root = treePath();
    const QByteArray marker = root + ".complete";
    if (::access(marker.constData(), F_OK) == 0)
        return root;
    ::mkdir(TARROWIN_BENCH_SCRATCH, 0755);
    ::mkdir(root.constData(), 0755);
    std::fprintf(stderr, "linking %d entries under %s ...\n", folders * linksPerFolder, root.constData());
    for (int folder = 0; folder < folders; ++folder) {
        const QByteArray folderPath = root + "/folder-" + QByteArray::number(folder);
        ::mkdir(folderPath.constData(), 0755);
        const QByteArray first = folderPath + "/entry-0";
        bench::writeFile(first, QByteArray());
        for (int link = 1; link < linksPerFolder; ++link)
            ::link(first.constData(), (folderPath + "/entry-" + QByteArray::number(link)).constData());
    }
    bench::writeFile(marker, QByteArray());
    return root;
}

// One search of every item through a Find window's store, waited for on the main thread as the window would;
// gives what it found.
std::vector<Path> searchEverything(const QByteArray& tree) {
    FindWindowState state;
    const Path root(FileSystems::defaultSystem(), FileUrl::fromPathBytes(tree));
    state.location = SearchLocation::other({root}, {});
    auto store = FindWindowStore::create(state);
    std::atomic<bool> done{false};
    std::vector<Path> found;
    std::mutex guard;
    const auto detach = store->attach([&](const Event& event, const FindWindowState&) {
        if (const auto* batch = eventAs<SearchResultsUpdated>(event)) {
            const std::lock_guard lock(guard);
            found.insert(found.end(), batch->batch.begin(), batch->batch.end());
        } else if (eventAs<SearchCompleted>(event)) {
            done = true;
        }
    });
    store->run(ExecuteSearch());
    while (!done) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    detach();
    QCoreApplication::processEvents();
    const std::lock_guard lock(guard);
    return found;
}

// The results handed to a new list as the Find window hands them on: sent from another thread, the list taking
// them in the background, until every row is in the model and the view has laid them out.
void showInNewList(std::vector<Path> results) {
    auto store = ListWindowStore::create(ListWindowState());
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(store->currentState().dataSource.get());
    view.resize(900, 600);
    view.show();
    const int expected = static_cast<int>(results.size());
    std::thread sender([store, results = std::move(results)] { store->send(ItemsAddedEvent(results)); });
    while (store->currentState().dataSource->rootCount() < expected)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    sender.join();
    QCoreApplication::processEvents();
    view.scrollToBottom();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    const QByteArray tree = makeTree();
    size_t matches = 0;
    std::vector<bench::Side> sides{
        {"search every item", [&] { matches = searchEverything(tree).size(); }, {}},
        {"search, shown in a new list", [&] { showInNewList(searchEverything(tree)); }, {}},
    };
    const std::vector<double> medians = bench::alternate(sides);
    std::printf("%zu results: shown in a new list / search alone: %.2f (target <= 4; %.0f ms against %.0f ms)\n",
                matches, medians[1] / medians[0], medians[1], medians[0]);
    return 0;
}
