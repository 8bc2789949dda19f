// Prints the time of a folder total over a tree of 200,000 files beside `du -sb` of the same tree, warm, as a
// ratio. The tree is generated once under the build folder and reused by later runs.

#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int topFolders = 20;
constexpr int subFolders = 10;
constexpr int filesPerFolder = 1000; // 20 x 10 x 1000 = 200,000 files

QByteArray treePath()
{
    return QByteArray(TARROWIN_BENCH_SCRATCH) + "/tree-200000";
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
    const QByteArray contents(100, 'x');
    for (int top = 0; top < topFolders; ++top) {
        const QByteArray topPath = root + "/top" + QByteArray::number(top);
        ::mkdir(topPath.constData(), 0755);
        for (int sub = 0; sub < subFolders; ++sub) {
            const QByteArray subPath = topPath + "/sub" + QByteArray::number(sub);
            ::mkdir(subPath.constData(), 0755);
            for (int file = 0; file < filesPerFolder; ++file) {
                const QByteArray filePath = subPath + "/file" + QByteArray::number(file);
                const int descriptor = ::open(filePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (descriptor < 0)
                    continue;
                const ssize_t written = ::write(descriptor, contents.constData(), static_cast<size_t>(file % 100));
                (void)written;
                ::close(descriptor);
            }
        }
    }
    const int descriptor = ::open(marker.constData(), O_WRONLY | O_CREAT, 0644);
    if (descriptor >= 0)
        ::close(descriptor);
}

void folderTotal(benchmark::State& state)
{
    tarrowin::FileSystem& system = tarrowin::FileSystems::defaultSystem();
    const tarrowin::Path tree(system, tarrowin::FileUrl::fromPathBytes(treePath()));
    const auto view = system.basicAttributes(tree);
    for (auto _ : state)
        benchmark::DoNotOptimize(view->totalSize());
    state.counters["bytes"] = static_cast<double>(view->totalSize().actual);
}

void duSb(benchmark::State& state)
{
    const std::string tree = treePath().toStdString();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char du[] = "du";
        char options[] = "-sb";
        char* arguments[] = {du, options, const_cast<char*>(tree.c_str()), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "du", &actions, nullptr, arguments, environ) == 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
        } else {
            state.SkipWithError("du cannot be started");
        }
        posix_spawn_file_actions_destroy(&actions);
    }
}

// Keeps the mean time of each benchmark so the ratio can be printed after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(folderTotal)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1.0)->UseRealTime();
BENCHMARK(duSb)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    makeTree();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.times.count("folderTotal") && reporter.times.count("duSb") && reporter.times["duSb"] > 0) {
        std::printf("folder total / du -sb over %d files (warm): %.2f\n", topFolders * subFolders * filesPerFolder,
                    reporter.times["folderTotal"] / reporter.times["duSb"]);
    }
    return 0;
}
