// The tree both file-system benchmarks walk, and the small helpers they share: timing the two sides in
// alternation (so a slower or busier half of the run is shared by both) and running a peer program.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

// 200,000 files unless TARROWIN_BENCH_FILES says otherwise (the measurements used 500,000).
inline int fileCount() {
    const char* wanted = std::getenv("TARROWIN_BENCH_FILES");
    const int count = wanted ? std::atoi(wanted) : 0;
    return count > 0 ? count : 200000;
}

inline int rounds() {
    const char* wanted = std::getenv("TARROWIN_BENCH_ROUNDS");
    const int count = wanted ? std::atoi(wanted) : 0;
    return count > 0 ? count : 15;
}

inline QByteArray treePath() {
    return QByteArray(TARROWIN_BENCH_SCRATCH) + "/mixed-" + QByteArray::number(fileCount());
}

// A file holding the bytes, made or emptied first.
inline void writeFile(const QByteArray& path, const QByteArray& contents) {
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return;
    const ssize_t written = ::write(descriptor, contents.constData(), static_cast<size_t>(contents.size()));
    (void)written;
    ::close(descriptor);
}

constexpr const char* resourceForkAttribute = "user.com.apple.ResourceFork";

// Every 50th file of a folder has a resource fork of 1 to 400 bytes.
inline int forkSize(int folderIndex, int file) { return file % 50 == 0 ? 1 + (folderIndex + file) % 400 : 0; }

// How many files each folder of the tree holds, in the order they are made.
template <typename Visit> inline void forEachFolder(Visit visit) {
    const int target = fileCount();
    int made = 0;
    for (int index = 0; made < target; ++index) {
        const int files = std::min(50 + (index * 37) % 950, target - made);
        visit(index, files);
        made += files;
    }
}

// The size of all the tree's forks together.
inline long long forkBytes() {
    long long bytes = 0;
    forEachFolder([&](int index, int files) {
        for (int file = 0; file < files; ++file)
            bytes += forkSize(index, file);
    });
    return bytes;
}

// Folders of every depth from 1 to 12 below the top, three to a level, each holding from 50 to 999 files of
// 0 to 99 bytes, some with a fork; generated once under the build folder and reused by later runs.
inline QByteArray makeTree() {
    const QByteArray root = treePath();
    const QByteArray marker = root + "/.complete-with-forks";
    if (::access(marker.constData(), F_OK) == 0)
        return root;
    ::mkdir(TARROWIN_BENCH_SCRATCH, 0755);
    ::mkdir(root.constData(), 0755);
    std::fprintf(stderr, "generating %d files under %s ...\n", fileCount(), root.constData());
    const QByteArray contents(100, 'x');
    const QByteArray fork(400, 'r');
    forEachFolder([&](int index, int files) {
        const int depth = 1 + (index * 7) % 12;
        QByteArray folder = root;
        for (int level = 0, rest = index; level < depth; ++level, rest /= 3) {
            folder += "/level" + QByteArray::number(level) + "-" + QByteArray::number(rest % 3);
            ::mkdir(folder.constData(), 0755);
        }
        for (int file = 0; file < files; ++file) {
            const QByteArray path = folder + "/file" + QByteArray::number(index) + "-" + QByteArray::number(file);
            writeFile(path, contents.left(file % 100));
            if (const int size = forkSize(index, file))
                ::setxattr(path.constData(), resourceForkAttribute, fork.constData(), static_cast<size_t>(size), 0);
        }
    });
    const int descriptor = ::open(marker.constData(), O_WRONLY | O_CREAT, 0644);
    if (descriptor >= 0)
        ::close(descriptor);
    return root;
}

// Runs a shell command line and gives what it printed.
inline std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, got);
        ::pclose(pipe);
    }
    return text;
}

// Runs a program with its output thrown away and waits for it.
inline bool run(std::vector<std::string> arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, pointers.front(), &actions, nullptr, pointers.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started)
        ::waitpid(child, &status, 0);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Side {
    std::string name;
    std::function<void()> work;
    std::vector<double> milliseconds;
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each side once as warm-up, then the rounds, the order of the sides turned round every round. Prints each
// side's median and spread, and gives the medians in the sides' order. `untimed` runs after every work, outside
// the time taken (such as ending a program whose start was timed).
inline std::vector<double> alternate(std::vector<Side>& sides, const std::function<void()>& untimed = {}) {
    for (Side& side : sides) {
        side.work();
        if (untimed)
            untimed();
    }
    const int count = rounds();
    for (int round = 0; round < count; ++round) {
        for (size_t step = 0; step < sides.size(); ++step) {
            Side& side = sides[round % 2 ? sides.size() - 1 - step : step];
            const auto start = std::chrono::steady_clock::now();
            side.work();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            side.milliseconds.push_back(took.count());
            if (untimed)
                untimed();
        }
    }
    std::vector<double> medians;
    for (const Side& side : sides) {
        const auto [fastest, slowest] = std::minmax_element(side.milliseconds.begin(), side.milliseconds.end());
        medians.push_back(median(side.milliseconds));
        std::printf("%-28s median %9.1f ms  (fastest %9.1f, slowest %9.1f, %d rounds)\n", side.name.c_str(),
                    medians.back(), *fastest, *slowest, count);
    }
    return medians;
}

} // namespace bench
