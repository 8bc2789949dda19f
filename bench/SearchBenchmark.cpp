// Prints the time of one name search (contains "report", ignoring case) through the engine, `fdfind -HI
// --no-ignore` and `find -iname`, warm, as ratios, over two trees: a generated one of 500,000 files in 5,000
// equal folders, and a real one of three hard-linked copies of /usr (folders of every size and depth, most
// holding a few dozen entries), which a uniform tree flatters. Then a search matching every item of each tree
// against `find` writing every path; the engine's time to its first batch; and the peak memory of the search
// matching every item beside the bytes of the paths it found. The trees are made once under the build folder
// and reused by later runs.
//
// `search_benchmark --once TREE [--all]` runs one search of TREE and prints its count of matches, for timing
// the whole process from outside against a peer.

#include "FindWindow/ExecuteSearch.h"
#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/FindWindowState.h"
#include "Utilities/FileSystems.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

double runPeer(std::vector<std::string> arguments);

using Clock = std::chrono::steady_clock;
using tarrowin::ExecuteSearch;
using tarrowin::FindWindowState;
using tarrowin::FindWindowStore;

constexpr int topFolders = 50;
constexpr int subFolders = 100;
constexpr int filesPerFolder = 100; // 50 x 100 x 100 = 500,000 files in 5,050 folders
constexpr int rounds = 5;

QByteArray treePath() { return QByteArray(TARROWIN_BENCH_SCRATCH) + "/search-tree-500000"; }

// An empty file, made once a tree is whole, so a run that was stopped half way makes it again.
void touch(const QByteArray& path) {
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
    if (descriptor >= 0)
        ::close(descriptor);
}

constexpr int usrCopies = 3;

QByteArray realTreePath() { return QByteArray(TARROWIN_BENCH_SCRATCH) + "/usr-copies"; }

// Hard links cost no data; a copy on another file system than /usr's would copy it all, so then there is no
// real tree.
bool makeRealTree() {
    const QByteArray root = realTreePath();
    const QByteArray marker = root + "/.complete";
    if (::access(marker.constData(), F_OK) == 0)
        return true;
    ::mkdir(TARROWIN_BENCH_SCRATCH, 0755);
    ::mkdir(root.constData(), 0755);
    struct stat usr {};
    struct stat scratch {};
    if (::stat("/usr", &usr) != 0 || ::stat(root.constData(), &scratch) != 0 || usr.st_dev != scratch.st_dev) {
        std::fprintf(stderr, "/usr is on another file system than %s: no real tree\n", root.constData());
        return false;
    }
    std::fprintf(stderr, "linking %d copies of /usr under %s ...\n", usrCopies, root.constData());
    for (int copy = 0; copy < usrCopies; ++copy) {
        const std::string target = (root + "/usr-" + QByteArray::number(copy)).toStdString();
        if (runPeer({"cp", "-al", "/usr", target}) < 0)
            return false;
    }
    touch(marker);
    return true;
}

// One name in ten holds "Report" in some case; the rest are ordinary names of several kinds.
QByteArray fileName(int index) {
    static const char* const stems[] = {"notes", "IMG_", "invoice", "draft", "readme",
                                        "photo", "data", "summary", "log"};
    static const char* const extensions[] = {".txt", ".jpg", ".pdf", ".md", ".csv"};
    const QByteArray number = QByteArray::number(index);
    if (index % 10 == 0)
        return (index % 20 == 0 ? "Quarterly-Report-" : "report_") + number + ".pdf";
    return stems[index % 9] + number + extensions[index % 5];
}

void makeTree() {
    const QByteArray root = treePath();
    const QByteArray marker = root + "/.complete";
    if (::access(marker.constData(), F_OK) == 0)
        return;
    ::mkdir(TARROWIN_BENCH_SCRATCH, 0755);
    ::mkdir(root.constData(), 0755);
    std::fprintf(stderr, "generating %d files under %s ...\n", topFolders * subFolders * filesPerFolder,
                 root.constData());
    int index = 0;
    for (int top = 0; top < topFolders; ++top) {
        const QByteArray topPath = root + "/project-" + QByteArray::number(top);
        ::mkdir(topPath.constData(), 0755);
        for (int sub = 0; sub < subFolders; ++sub) {
            const QByteArray subPath = topPath + "/folder-" + QByteArray::number(sub);
            ::mkdir(subPath.constData(), 0755);
            for (int file = 0; file < filesPerFolder; ++file) {
                const int descriptor =
                    ::open((subPath + "/" + fileName(index++)).constData(), O_WRONLY | O_CREAT, 0644);
                if (descriptor >= 0)
                    ::close(descriptor);
            }
        }
    }
    touch(marker);
}

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

struct EngineRun {
    double total = 0;
    double firstBatch = 0;
    long long matches = 0;
    long long pathBytes = 0;
};

// One search through a Find window's store, waited for on the main thread as the window would.
EngineRun engineSearch(const tarrowin::SearchDescriptor& criteria, const QByteArray& tree) {
    FindWindowState state;
    const tarrowin::Path root(tarrowin::FileSystems::defaultSystem(), tarrowin::FileUrl::fromPathBytes(tree));
    state.location = tarrowin::SearchLocation::other({root}, {});
    state.criteria = criteria;
    auto store = FindWindowStore::create(state);
    std::atomic<bool> done{false};
    std::atomic<long long> firstBatchNanoseconds{-1};
    std::atomic<long long> matches{0};
    std::atomic<long long> pathBytes{0};
    const Clock::time_point start = Clock::now();
    const auto detach = store->attach([&](const tarrowin::Event& event, const FindWindowState&) {
        if (const auto* batch = tarrowin::eventAs<tarrowin::SearchResultsUpdated>(event)) {
            long long expected = -1;
            firstBatchNanoseconds.compare_exchange_strong(
                expected, std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
            matches += static_cast<long long>(batch->batch.size());
            for (const tarrowin::Path& path : batch->batch)
                pathBytes += path.url().bytes().size();
        } else if (tarrowin::eventAs<tarrowin::SearchCompleted>(event)) {
            done = true;
        }
    });
    store->run(ExecuteSearch());
    while (!done) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EngineRun run;
    run.total = seconds(Clock::now() - start);
    run.firstBatch = static_cast<double>(firstBatchNanoseconds.load()) / 1e9;
    run.matches = matches;
    run.pathBytes = pathBytes;
    detach();
    QCoreApplication::processEvents();
    return run;
}

double runPeer(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    double elapsed = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        elapsed = seconds(Clock::now() - start);
    }
    posix_spawn_file_actions_destroy(&actions);
    return elapsed;
}

double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size()));
    }
    return -1;
}

struct TreeFigures {
    double engine = 0;
    double fd = 0;
    double find = 0;
    double engineAll = 0;
    double findAll = 0;
    double firstBatch = 0;
    long long matches = 0;
    long long all = 0;
    double processor = 0;
};

tarrowin::SearchDescriptor reportSearch() {
    tarrowin::SearchDescriptor report;
    report.name = tarrowin::SearchDescriptor::NameCriterion{
        false, tarrowin::NameSearchOption::contains({"report"}, tarrowin::BooleanOperator::And, true), false};
    return report;
}

// The engine and its peers in turn, each round, so a busier stretch of the machine is shared by all of them.
TreeFigures measure(const QByteArray& treeBytes) {
    const std::string tree = treeBytes.toStdString();
    const tarrowin::SearchDescriptor report = reportSearch();
    // Warm the cache and the queues.
    engineSearch(report, treeBytes);
    engineSearch(tarrowin::SearchDescriptor(), treeBytes);
    runPeer({"fdfind", "-HI", "--no-ignore", "-i", "-F", "report", tree});
    runPeer({"find", tree, "-iname", "*report*"});
    runPeer({"find", tree});

    std::vector<double> engine, firstBatch, fd, find, engineAll, findAll;
    TreeFigures figures;
    double processor = 0;
    for (int round = 0; round < rounds; ++round) {
        const double processorBefore = processorSeconds();
        const EngineRun run = engineSearch(report, treeBytes);
        processor += processorSeconds() - processorBefore;
        engine.push_back(run.total);
        firstBatch.push_back(run.firstBatch);
        figures.matches = run.matches;
        fd.push_back(runPeer({"fdfind", "-HI", "--no-ignore", "-i", "-F", "report", tree}));
        find.push_back(runPeer({"find", tree, "-iname", "*report*"}));
        const EngineRun all = engineSearch(tarrowin::SearchDescriptor(), treeBytes);
        engineAll.push_back(all.total);
        figures.all = all.matches;
        findAll.push_back(runPeer({"find", tree}));
    }
    figures.engine = median(engine);
    figures.fd = median(fd);
    figures.find = median(find);
    figures.engineAll = median(engineAll);
    figures.findAll = median(findAll);
    figures.firstBatch = median(firstBatch);
    figures.processor = processor / rounds;
    return figures;
}

void print(const char* title, const TreeFigures& figures) {
    std::printf("%s:\n", title);
    std::printf("  name search: engine %.3f s (%lld matches), fdfind -HI --no-ignore %.3f s, find -iname %.3f s\n",
                figures.engine, figures.matches, figures.fd, figures.find);
    if (figures.fd > 0 && figures.find > 0) {
        std::printf("  engine / fdfind: %.2f (target <= 1.0)\n", figures.engine / figures.fd);
        std::printf("  engine / find:   %.2f (target <= 0.33)\n", figures.engine / figures.find);
    } else {
        std::printf("  fdfind or find could not be run: no ratio\n");
    }
    std::printf("  every item: engine %.3f s (%lld matches), find writing every path %.3f s\n", figures.engineAll,
                figures.all, figures.findAll);
    if (figures.findAll > 0)
        std::printf("  engine / find, every item: %.2f (target <= 1.0)\n", figures.engineAll / figures.findAll);
    std::printf("  engine processor time per name search (all threads): %.3f s\n", figures.processor);
    std::printf("  time to first batch: %.1f ms (target < 50 ms)\n", figures.firstBatch * 1000);
}

// One search, for a timing of the whole process from outside.
int searchOnce(const QByteArray& tree, bool everything) {
    const EngineRun run = engineSearch(everything ? tarrowin::SearchDescriptor() : reportSearch(), tree);
    std::printf("%lld\n", run.matches);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments[1] == QStringLiteral("--once"))
        return searchOnce(QFile::encodeName(arguments[2]), arguments.contains(QStringLiteral("--all")));
    makeTree();
    const bool real = makeRealTree();

    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    std::printf("%d rounds, warm (medians), %u processors, load average %s\n", rounds,
                std::thread::hardware_concurrency(), load.c_str());
    // Before any other search of every item, whose memory the allocator would keep.
    // The peak is measured from here: writing 5 to clear_refs sets the high-water mark to the current size.
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long long before = statusKilobytes("VmRSS:");
    const EngineRun everything = engineSearch(tarrowin::SearchDescriptor(), treePath());
    const long long peak = statusKilobytes("VmHWM:");
    if (before >= 0 && peak >= 0 && everything.pathBytes > 0) {
        const double grown = static_cast<double>(peak - before) * 1024.0;
        std::printf("search matching every item: %lld matches, %.1f MB of paths, peak memory grew %.1f MB: %.2fx "
                    "(target <= 3x)\n",
                    everything.matches, static_cast<double>(everything.pathBytes) / 1e6, grown / 1e6,
                    grown / static_cast<double>(everything.pathBytes));
    }
    print("generated tree of 500,000 files in 5,050 equal folders", measure(treePath()));
    if (real)
        print("three hard-linked copies of /usr", measure(realTreePath()));

    return 0;
}
