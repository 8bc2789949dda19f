// Prints the time of Files::countContents over a generated tree of mixed depth beside `find | wc -l` over the
// same tree, warm, the sides alternating, as a ratio of the medians; and checks that the counts agree: the
// files and folders counted are find's lines less the tree itself.

#include "BenchTree.h"

#include "Utilities/FileSystems.h"
#include "Utilities/Files.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QByteArray root = bench::makeTree();
    const std::string tree = root.toStdString();
    const tarrowin::Path path(tarrowin::FileSystems::defaultSystem(), tarrowin::FileUrl::fromPathBytes(root));

    std::optional<tarrowin::Files::ContentCounts> counts;
    std::vector<bench::Side> sides{
        {"countContents", [&] { counts = tarrowin::Files::countContents(path, true); }, {}},
        {"find | wc -l",
         [&] {
             bench::run({"sh", "-c", "find \"$0\" | wc -l", tree});
         },
         {}},
    };
    const std::vector<double> medians = bench::alternate(sides);
    std::printf("countContents / find | wc -l over %d files (warm, median): %.2f\n", bench::fileCount(),
                medians[0] / medians[1]);

    const long long lines = std::atoll(bench::output("find '" + tree + "' | wc -l").c_str());
    const long long counted = counts ? counts->files + counts->folders : -1;
    const bool agree = counted == lines - 1;
    std::printf("counts: %lld files and %lld folders = %lld, find | wc -l less one = %lld: %s\n",
                counts ? static_cast<long long>(counts->files) : -1LL,
                counts ? static_cast<long long>(counts->folders) : -1LL, counted, lines - 1,
                agree ? "agree" : "DISAGREE");
    return agree ? 0 : 1;
}
