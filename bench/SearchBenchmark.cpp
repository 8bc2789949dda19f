// Prints the time of one name search (contains "report", ignoring case) over a tree of 500,000 files in 5,000
// folders, through the engine, `fdfind -HI --no-ignore` and `find -iname`, warm, as ratios; the engine's time
// to its first batch; and the peak memory of a search that matches every item beside the bytes of the paths
// it found. The tree is generated once under the build folder and reused by later runs.

#include "FindWindow/ExecuteSearch.h"
#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/FindWindowState.h"
#include "Utilities/FileSystems.h"

#include <QByteArray>
#include <QCoreApplication>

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

using Clock = std::chrono::steady_clock;
using tarrowin::ExecuteSearch;
using tarrowin::FindWindowState;
using tarrowin::FindWindowStore;

constexpr int topFolders = 50;
constexpr int subFolders = 100;
constexpr int filesPerFolder = 100; // 50 x 100 x 100 = 500,000 files in 5,050 folders
constexpr int rounds = 5;

QByteArray treePath()
{
    return QByteArray(TARROWIN_BENCH_SCRATCH) + "/search-tree-500000";
}

// One name in ten holds "Report" in some case; the rest are ordinary names of several kinds.
QByteArray fileName(int index)
{
    static const char* const stems[] = {"notes", "IMG_", "invoice", "draft", "readme", "photo", "data", "summary", "log"};
    static const char* const extensions[] = {".txt", ".jpg", ".pdf", ".md", ".csv"};
    const QByteArray number = QByteArray::number(index);
    if (index % 10 == 0)
        return (index % 20 == 0 ? "Quarterly-Report-" : "report_") + number + ".pdf";
    return stems[index % 9] + number + extensions[index % 5];
}

void makeTree()
{
    const QByteArray root = treePath();
    const QByteArray marker = root + "/.complete";
    if (::access(marker.constData(), F_OK) == 0)
        return;
    ::mkdir(TARROWIN_BENCH_SCRATCH, 0755);
    ::mkdir(root.constData(), 0755);
    std::fprintf(stderr, "generating %d files under %s ...\n", topFolders * subFolders * filesPerFolder, root.constData());
    int index = 0;
    for (int top = 0; top < topFolders; ++top) {
        const QByteArray topPath = root + "/project-" + QByteArray::number(top);
        ::mkdir(topPath.constData(), 0755);
        for (int sub = 0; sub < subFolders; ++sub) {
            const QByteArray subPath = topPath + "/folder-" + QByteArray::number(sub);
            ::mkdir(subPath.constData(), 0755);
            for (int file = 0; file < filesPerFolder; ++file) {
                const int descriptor = ::open((subPath + "/" + fileName(index++)).constData(), O_WRONLY | O_CREAT, 0644);
                if (descriptor >= 0)
                    ::close(descriptor);
            }
        }
    }
    const int descriptor = ::open(marker.constData(), O_WRONLY | O_CREAT, 0644);
    if (descriptor >= 0)
        ::close(descriptor);
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

struct EngineRun {
    double total = 0;
    double firstBatch = 0;
    long long matches = 0;
    long long pathBytes = 0;
};

// One search through a Find window's store, waited for on the main thread as the window would.
EngineRun engineSearch(const tarrowin::SearchDescriptor& criteria)
{
    FindWindowState state;
    const tarrowin::Path root(tarrowin::FileSystems::defaultSystem(), tarrowin::FileUrl::fromPathBytes(treePath()));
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

double runPeer(std::vector<std::string> arguments)
{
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

double processorSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size()));
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    makeTree();
    const std::string tree = treePath().toStdString();

    tarrowin::SearchDescriptor report;
    report.name = tarrowin::SearchDescriptor::NameCriterion{
        false, tarrowin::NameSearchOption::contains({"report"}, tarrowin::BooleanOperator::And, true), false};

    // Warm the cache and the queues.
    engineSearch(report);
    runPeer({"fdfind", "-HI", "--no-ignore", "-i", "-F", "report", tree});
    runPeer({"find", tree, "-iname", "*report*"});

    std::vector<double> engine;
    std::vector<double> firstBatch;
    std::vector<double> fd;
    std::vector<double> find;
    long long matches = 0;
    double processor = 0;
    for (int round = 0; round < rounds; ++round) {
        const double processorBefore = processorSeconds();
        const EngineRun run = engineSearch(report);
        processor += processorSeconds() - processorBefore;
        engine.push_back(run.total);
        firstBatch.push_back(run.firstBatch);
        matches = run.matches;
        fd.push_back(runPeer({"fdfind", "-HI", "--no-ignore", "-i", "-F", "report", tree}));
        find.push_back(runPeer({"find", tree, "-iname", "*report*"}));
    }
    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    std::printf("name search over %d files, %d rounds, warm (medians), %u processors, load average %s:\n",
                topFolders * subFolders * filesPerFolder, rounds, std::thread::hardware_concurrency(), load.c_str());
    std::printf("  engine %.3f s (%lld matches), fdfind -HI --no-ignore %.3f s, find -iname %.3f s\n", median(engine), matches,
                median(fd), median(find));
    if (median(fd) > 0 && median(find) > 0) {
        std::printf("  engine / fdfind: %.2f (target <= 1.0)\n", median(engine) / median(fd));
        std::printf("  engine / find:   %.2f (target <= 0.33)\n", median(engine) / median(find));
    } else {
        std::printf("  fdfind or find could not be run: no ratio\n");
    }
    std::printf("  engine processor time per search (all threads): %.3f s\n", processor / rounds);
    std::printf("  time to first batch: %.1f ms (target < 50 ms)\n", median(firstBatch) * 1000);

    // The peak is measured from here: writing 5 to clear_refs sets the high-water mark to the current size.
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long long before = statusKilobytes("VmRSS:");
    const EngineRun everything = engineSearch(tarrowin::SearchDescriptor());
    const long long peak = statusKilobytes("VmHWM:");
    if (before >= 0 && peak >= 0 && everything.pathBytes > 0) {
        const double grown = static_cast<double>(peak - before) * 1024.0;
        std::printf("search matching every item: %lld matches, %.1f MB of paths, peak memory grew %.1f MB: %.2fx "
                    "(target <= 3x)\n",
                    everything.matches, static_cast<double>(everything.pathBytes) / 1e6, grown / 1e6,
                    grown / static_cast<double>(everything.pathBytes));
    }
    return 0;
}
