// Prints how long one refresh of the rename preview takes (the rule built from the dialog's state, then a new
// name for every item) for 10,000 and 1,000 names, for each kind of rule (title case among them), beside
// `sed -E` applying the same regular expression to the same names, and the share of one frame (1/60 s) that
// 1,000 names take.

#include "Common/RenameDialogEvents.h"
#include "Common/RenameDialogState.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Path.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tarrowin;

// About 16.67 ms, so a refresh of 1,000 names that takes 8.33 ms is printed as 0.50 of a frame.
constexpr double frameMilliseconds = 1000.0 / 60.0;

// Names as a folder of photos, documents and music holds them, some with accents typed apart from their letters,
// characters outside the basic plane and other scripts.
QStringList names(int count) {
    // The accents, the other scripts and the emoji are spelled as UTF-8 bytes; \xcc\x81 is a
    // combining acute accent following its letter. Every shape takes the index at %1, so the
    // regular expression finds a number in every name.
    static const char* const shapes[] = {
        "IMG_%1 holiday photo.jpeg",
        "Re\xcc\x81sume\xcc\x81 %1 cafe\xcc\x81.pdf",
        "\xe6\x8a\xa5\xe5\x91\x8a %1.docx",
        "track %1 of 20.mp3",
        "\xf0\x9f\x98\x80 party %1.png",
        "notes-%1",
        ".config %1.json",
        "archive %1.tar.gz",
    };
    QStringList made;
    for (int index = 0; index < count; ++index) {
        // The shapes repeat every eight names while the index keeps growing, so no two names are
        // equal: 3 gives "track 3 of 20.mp3" and 11 gives "track 11 of 20.mp3".
        made.append(QString::fromUtf8(shapes[index % std::size(shapes)]).arg(index));
    }
    return made;
}

std::vector<Path> items(const QStringList& list) {
    std::vector<Path> paths;
    for (const QString& name : list) {
        // Nothing here creates these files under /bench/; the paths are there to carry the names
        // to the rule.
        paths.emplace_back(FileSystems::defaultSystem(), FileUrl::fromBytesExactly("/bench/" + name.toUtf8()));
    }
    return paths;
}

RenameDialogState rule(const std::vector<Path>& paths, const std::vector<EventPtr>& events) {
    RenameDialogState state(paths);
    // The events are applied in list order to one state, which starts with the paths.
    for (const EventPtr& event : events) {
        state.react(*event);
    }
    return state;
}

// The extension joins the change, since sed sees whole lines.
std::vector<EventPtr> regexRule() {
    // Must stay in step with the expression in runSed: the same pattern, $1 for sed's \1, and all
    // matches for its g flag. "track 3 of 20.mp3" becomes "track #3 of #20.mp#3" in sed, so the
    // digit in the extension has to change too.
    return {std::make_shared<NameChangeModeUpdated>(ChangeMode::regex()), std::make_shared<PatternUpdated>("([0-9]+)"),
            std::make_shared<ReplacementValueUpdated>(QStringLiteral("#$1")),
            std::make_shared<ReplacementModeChanged>(ReplacementMode::all),
            std::make_shared<ExtensionPreservationChanged>(false)};
}

std::vector<EventPtr> ruleFor(const std::string& kind) {
    if (kind == "regex") {
        return regexRule();
    }
    if (kind == "replace") {
        return {std::make_shared<PatternUpdated>(QStringLiteral("photo")),
                std::make_shared<ReplacementValueUpdated>(QStringLiteral("picture")),
                std::make_shared<ReplacementModeChanged>(ReplacementMode::all)};
    }
    // The pattern is a space, an e with its separate accent, and a hyphen: three characters as a
    // reader counts them, as many as in the replacement, but four code points.
    if (kind == "characters") {
        return {std::make_shared<NameChangeModeUpdated>(ChangeMode::replace(true)),
                std::make_shared<PatternUpdated>(QString::fromUtf8(" e\xcc\x81-")),
                std::make_shared<ReplacementValueUpdated>(QStringLiteral("_e_"))};
    }
    if (kind == "title") {
        return {std::make_shared<NameChangeModeUpdated>(ChangeMode::none()),
                std::make_shared<CaseFormatChanged>(CaseFormat::title)};
    }
    // The "length" kind has no test of its own and ends here, as would any name not matched above.
    return {std::make_shared<NameChangeModeUpdated>(ChangeMode::none()), std::make_shared<MaxNameLengthUpdated>(12)};
}

// One refresh: the strategy read from the state, then every item's new name.
void previewRefresh(benchmark::State& benchmarkState, const std::string& kind, int count) {
    // Making the names and applying the events stays outside the timed loop; building the strategy
    // is inside, since each refresh pays for it.
    const RenameDialogState state = rule(items(names(count)), ruleFor(kind));
    for (auto _ : benchmarkState) {
        const auto strategy = state.strategy();
        for (const Path& item : state.items()) {
            // Keeps the compiler from dropping a result that nobody reads.
            benchmark::DoNotOptimize(strategy->applyToItem(item));
        }
    }
}

QString namesFile(int count) {
    QDir().mkpath(QStringLiteral(TARROWIN_BENCH_SCRATCH));
    const QString path = QStringLiteral(TARROWIN_BENCH_SCRATCH "/rename-names-%1.txt").arg(count);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The last name gets a newline as well, which sed then prints back; sameAsSed adds the
        // same one to its side.
        file.write(names(count).join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    return path;
}

QByteArray runSed(const QString& file) {
    QProcess sed;
    sed.start(QStringLiteral("sed"), {QStringLiteral("-E"), QStringLiteral("s/([0-9]+)/#\\1/g"), file});
    // -1 waits without a limit instead of QProcess's default of 30 seconds.
    sed.waitForFinished(-1);
    // An empty result stands for failure, since the names files are never written for zero names.
    return sed.exitStatus() == QProcess::NormalExit && sed.exitCode() == 0 ? sed.readAllStandardOutput() : QByteArray();
}

void sedRegex(benchmark::State& benchmarkState, int count) {
    const QString file = namesFile(count);
    for (auto _ : benchmarkState) {
        // The file is written before the loop, so each iteration times starting sed, its work and
        // collecting its output.
        if (runSed(file).isEmpty()) {
            benchmarkState.SkipWithError("sed cannot be run");
            break;
        }
    }
}

// Whether the engine gives what sed gives, so the two times are of the same work.
bool sameAsSed(int count) {
    const QString file = namesFile(count);
    const RenameDialogState state = rule(items(names(count)), regexRule());
    const auto strategy = state.strategy();
    QStringList ours;
    for (const Path& item : state.items()) {
        ours.append(strategy->applyToItem(item).newName());
    }
    // Compared byte for byte as UTF-8, so order, accents and line ends all count; a failed sed run
    // gives false.
    return runSed(file) == ours.join(QLatin1Char('\n')).toUtf8() + '\n';
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Leaves out aggregates such as means; with repetitions, the last one's time is kept.
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
                // function_name is the name as registered, without the "/real_time" suffix that
                // UseRealTime adds, so main can look times up by it. The value is per iteration,
                // in the benchmark's unit, milliseconds.
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const char* const kinds[] = {"regex", "replace", "characters", "length", "title"};
    for (const int count : {10000, 1000}) {
        for (const char* kind : kinds) {
            benchmark::RegisterBenchmark(
                ("preview/" + std::string(kind) + "/" + std::to_string(count)).c_str(),
                [kind = std::string(kind), count](benchmark::State& state) { previewRefresh(state, kind, count); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(("sed/regex/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { sedRegex(state, count); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto& times = reporter.milliseconds;
    // Checked after the timed runs; the answer is only printed and leaves the exit status alone.
    std::printf("\nthe engine gives what sed -E gives for the regular expression: %s\n",
                sameAsSed(10000) ? "yes" : "no");
    for (const int count : {10000, 1000}) {
        const std::string sed = "sed/regex/" + std::to_string(count);
        for (const char* kind : kinds) {
            const std::string preview = "preview/" + std::string(kind) + "/" + std::to_string(count);
            // A benchmark filter on the command line can leave a kind out; testing first also
            // keeps operator[] from adding a zero entry.
            if (!times.count(preview)) {
                continue;
            }
            std::printf("%-28s %8.2f ms", preview.c_str(), times[preview]);
            // Every kind is divided by the sed time for the same count, though only "regex" does
            // the same work: 20 ms against 8 ms prints 2.50. Without a sed time above zero, the
            // ratio is omitted.
            if (times.count(sed) && times[sed] > 0) {
                std::printf("   / sed -E regex %.2f", times[preview] / times[sed]);
            }
            if (count == 1000) {
                std::printf("   / one frame %.2f", times[preview] / frameMilliseconds);
            }
            std::printf("\n");
        }
    }
    return 0;
}
