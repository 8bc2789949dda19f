// Prints the time a List window's store takes to make and insert the rows of 100,000 paths (sent from a
// background thread, as the shell sends them, with an outline view on the model), and the times of sorting them
// by name and then by size, beside `ls -f` over the paths' folder and `sort` over their names, as ratios of the
// medians. It also prints the longest stretch the GUI thread was busy in one go while the rows arrived, and fills
// a list ten times as long (the same paths ten times over, TARROWIN_BENCH_SCALE to change it) to print how the
// time grows with the rows, the memory each row takes beyond its path, and the sort of the long list against
// sort(1) over its names.

#include "BenchTree.h"

#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/ListWindowState.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <thread>

namespace {

int pathCount() {
    const char* wanted = std::getenv("TARROWIN_BENCH_PATHS");
    const int count = wanted ? std::atoi(wanted) : 0;
    return count > 0 ? count : 100000;
}

// One flat folder of files named in no particular order, of 0 to 99 bytes; made once and reused.
QByteArray makeFolder() {
    const QByteArray root = QByteArray(TARROWIN_BENCH_SCRATCH) + "/list-" + QByteArray::number(pathCount());
    const QByteArray marker = root + ".complete";
    if (::access(marker.constData(), F_OK) == 0)
        return root;
    ::mkdir(TARROWIN_BENCH_SCRATCH, 0755);
    ::mkdir(root.constData(), 0755);
    std::fprintf(stderr, "generating %d files under %s ...\n", pathCount(), root.constData());
    const QByteArray contents(100, 'x');
    for (int index = 0; index < pathCount(); ++index) {
        bench::writeFile(root + "/item-" + QByteArray::number((index * 7919) % 100003) + ".dat",
                         contents.left(index % 100));
    }
    const int descriptor = ::open(marker.constData(), O_WRONLY | O_CREAT, 0644);
    if (descriptor >= 0)
        ::close(descriptor);
    return root;
}

// The GUI thread ticks every millisecond while it is free; the longest gap between ticks is the longest time it
// was busy in one go.
class BusyMeter {
public:
    BusyMeter() {
        m_clock.start();
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, static_cast<double>(now - m_last) / 1e6);
            m_last = now;
        });
        m_ticks.start();
    }
    double longestMs() const { return m_longest; }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longest = 0;
    QTimer m_ticks;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    using namespace tarrowin;
    const QByteArray root = makeFolder();
    const Path folder(FileSystems::defaultSystem(), FileUrl::fromPathBytes(root));
    const QList<Path> listed = FileSystems::defaultSystem().contentsOf(folder).value_or(QList<Path>());
    const std::vector<Path> paths(listed.begin(), listed.end());
    const std::string names = root.toStdString() + ".names";
    bench::run({"sh", "-c", "ls -f \"$0\" > \"$1\"", root.toStdString(), names});

    double longestBusy = 0;
    std::shared_ptr<ListWindowStore> filled;
    std::unique_ptr<QTreeView> filledView;
    const auto fill = [&](const std::vector<Path>& sent) {
        auto store = ListWindowStore::create(ListWindowState());
        auto view = std::make_unique<QTreeView>();
        view->setUniformRowHeights(true);
        view->setModel(store->currentState().dataSource.get());
        view->resize(900, 600);
        view->show();
        const BusyMeter busy;
        std::thread sender([store, &sent] { store->send(ItemsAddedEvent(sent)); });
        const int expected = static_cast<int>(sent.size());
        while (store->currentState().dataSource->rootCount() < expected)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        sender.join();
        QCoreApplication::processEvents();
        longestBusy = std::max(longestBusy, busy.longestMs());
        filled = store;
        filledView = std::move(view);
    };
    const auto add = [&] { fill(paths); };
    // Until the new order is shown: a long list is sorted in the background and applied with one layout change.
    const auto sortBy = [&](int column) {
        bool applied = false;
        const auto* source = filled->currentState().dataSource.get();
        const auto connection =
            QObject::connect(source, &QAbstractItemModel::layoutChanged, [&applied] { applied = true; });
        filled->currentState().dataSource->sort(column, Qt::AscendingOrder);
        while (!applied)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(connection);
        QCoreApplication::processEvents();
    };

    std::vector<bench::Side> filling{
        {"add paths to a list", add, {}},
        {"ls -f",
         [&] {
             bench::run({"ls", "-f", root.toStdString()});
         },
         {}},
    };
    const std::vector<double> fillMedians = bench::alternate(filling);
    std::vector<bench::Side> sorting{
        {"sort rows by name", [&] { sortBy(ListWindowDataSource2::NameColumn); }, {}},
        {"then by size", [&] { sortBy(ListWindowDataSource2::SizeColumn); }, {}},
        {"sort(1) over the names",
         [&] {
             bench::run({"sort", "-o", "/dev/null", names});
         },
         {}},
    };
    const std::vector<double> sortMedians = bench::alternate(sorting);

    const double smallBusy = longestBusy;

    // The long list: its fill, its memory and its sort, a few rounds since each takes long.
    const char* scaleWanted = std::getenv("TARROWIN_BENCH_SCALE");
    const int scale = scaleWanted && std::atoi(scaleWanted) > 0 ? std::atoi(scaleWanted) : 10;
    std::vector<Path> many;
    many.reserve(paths.size() * static_cast<size_t>(scale));
    for (int copy = 0; copy < scale; ++copy)
        many.insert(many.end(), paths.begin(), paths.end());
    const std::string manyNames = names + ".many";
    bench::run(
        {"sh", "-c", "for i in $(seq $2); do cat \"$0\"; done > \"$1\"", names, manyNames, std::to_string(scale)});
    qint64 pathBytes = 0;
    for (const Path& path : many)
        pathBytes += path.url().bytes().size();
    filled.reset();
    filledView.reset();
    QCoreApplication::processEvents();
    longestBusy = 0;
    const auto residentBytes = [] {
        long pages = 0;
        long resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    };
    const double before = residentBytes();
    QElapsedTimer manyClock;
    manyClock.start();
    fill(many);
    const double manyMs = static_cast<double>(manyClock.nsecsElapsed()) / 1e6;
    // The paths themselves are held by the vector handed over as well as by the rows: only the rows' share counts.
    const double perRow =
        (residentBytes() - before - static_cast<double>(pathBytes)) / static_cast<double>(many.size());
    const double manyBusy = longestBusy;
    QElapsedTimer sortClock;
    sortClock.start();
    double sortBusy = 0;
    {
        const BusyMeter busy;
        sortBy(ListWindowDataSource2::NameColumn);
        sortBusy = busy.longestMs();
    }
    const double manySortMs = static_cast<double>(sortClock.nsecsElapsed()) / 1e6;
    QElapsedTimer peerClock;
    peerClock.start();
    bench::run({"sort", "-o", "/dev/null", manyNames});
    const double manyPeerMs = static_cast<double>(peerClock.nsecsElapsed()) / 1e6;

    std::printf("add %zu paths / ls -f (median): %.1f\n", paths.size(), fillMedians[0] / fillMedians[1]);
    std::printf("add %zu paths / add %zu paths: %.1f (%.0f ms against a median of %.0f ms)\n", many.size(),
                paths.size(), manyMs / fillMedians[0], manyMs, fillMedians[0]);
    std::printf("memory per row of %zu beyond its path: %.2f KiB\n", many.size(), perRow / 1024.0);
    std::printf("sort %zu rows by name / sort(1): %.2f (%.0f ms; the GUI thread busy at most %.1f ms in one go)\n",
                many.size(), manySortMs / manyPeerMs, manySortMs, sortBusy);
    std::printf("longest time the GUI thread was busy in one go while %zu rows arrived: %.1f ms\n", many.size(),
                manyBusy);
    std::printf("sort by name / sort(1): %.2f\n", sortMedians[0] / sortMedians[2]);
    std::printf("then by size / sort(1): %.2f\n", sortMedians[1] / sortMedians[2]);
    std::printf("longest time the GUI thread was busy in one go while %zu rows arrived: %.1f ms\n", paths.size(),
                smallBusy);
    return 0;
}
