// Prints the time of a folder total over a generated tree of mixed depth beside `du -sb` and
// `du -s --apparent-size` of the same tree, warm, the sides alternating, as ratios of the medians; and checks
// that the totals agree: the folder total is du's less the folders' own sizes and with the files' resource forks,
// whether the forks are read by the folder's descriptor or by path.

#include "BenchTree.h"

#include "Platform/FolderWalk.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QByteArray root = bench::makeTree();
    const std::string tree = root.toStdString();
    tarrowin::FileSystem& system = tarrowin::FileSystems::defaultSystem();
    const tarrowin::Path path(system, tarrowin::FileUrl::fromPathBytes(root));
    const auto view = system.basicAttributes(path);
    if (!view) {
        std::fprintf(stderr, "the tree cannot be read: %s\n", tree.c_str());
        return 1;
    }

    qint64 total = 0;
    qint64 totalByPath = 0;
    std::vector<bench::Side> sides{
        {"folder total", [&] { total = view->totalSize().actual; }, {}},
        // As on kernels before 6.13, which cannot read an attribute by a folder's descriptor.
        {"folder total, forks by path",
         [&] {
             tarrowin::FolderWalk::setForksReadByPathForTesting(true);
             totalByPath = view->totalSize().actual;
             tarrowin::FolderWalk::setForksReadByPathForTesting(false);
         },
         {}},
        {"du -sb",
         [&] {
             bench::run({"du", "-sb", tree});
         },
         {}},
        {"du -s --apparent-size",
         [&] {
             bench::run({"du", "-s", "--apparent-size", tree});
         },
         {}},
    };
    const std::vector<double> medians = bench::alternate(sides);
    std::printf("folder total / du -sb over %d files (warm, median): %.2f\n", bench::fileCount(),
                medians[0] / medians[2]);
    std::printf("folder total, forks by path / du -sb (warm, median): %.2f\n", medians[1] / medians[2]);
    std::printf("folder total / du -s --apparent-size (warm, median): %.2f\n", medians[0] / medians[3]);

    const long long du = std::atoll(bench::output("du -sb '" + tree + "'").c_str());
    long long folders = 0;
    const std::string sizes = bench::output("find '" + tree + "' -type d -printf '%s\\n'");
    for (size_t start = 0; start < sizes.size();) {
        const size_t end = sizes.find('\n', start);
        folders += std::atoll(sizes.substr(start, end - start).c_str());
        start = end == std::string::npos ? sizes.size() : end + 1;
    }
    const long long forks = bench::forkBytes();
    const long long expected = du - folders + forks;
    const bool agree = total == expected && totalByPath == total;
    std::printf("totals: folder total %lld (forks by path %lld), du -sb %lld less the folders' own %lld with the "
                "forks' %lld = %lld: %s\n",
                static_cast<long long>(total), static_cast<long long>(totalByPath), du, folders, forks, expected,
                agree ? "agree" : "DISAGREE");
    return agree ? 0 : 1;
}
