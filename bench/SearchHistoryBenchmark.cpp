// Prints how long a Find window row takes to read a stored name history of 10,000, 30,000 and 100,000 entries
// (one in ten a repeat of an older one) at its first use, at a later History click, and to record a search, beside
// the entry-by-entry duplicate check that made reading quadratic, and how many times faster the linear read is.
// The target: 100,000 entries read in under a second.

#include "Shell/CBORCodec.h"
#include "Components/Logger.h"
#include "FindWindow/RowControllers/NameHistoryEntry.h"
#include "FindWindow/RowControllers/SearchHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace tarrowin;
using Entry = NameHistoryEntry;

const QString key = QStringLiteral("find-name-history");

QVariantList storedList(int count) {
    QVariantList list;
    list.reserve(count);
    for (int index = 0; index < count; ++index) {
        // Every tenth entry repeats one stored earlier, as a list written by hand or by another program may.
        const int value = index % 10 == 9 ? index / 2 : index;
        const Entry entry{
            index % 3 == 0,
            NameSearchOption::contains({QStringLiteral("IMG_%1").arg(value)}, BooleanOperator::And, index % 3 != 0),
            false};
        list.append(entry.toSettingValue());
    }
    return list;
}

// The duplicate check as it was: each entry against every entry kept before it.
std::vector<Entry> quadraticRead(const QByteArray& bytes) {
    std::vector<Entry> entries;
    const auto tree = CBORCodec::shared()->decodeTree(bytes);
    for (const QVariant& value : tree.value().toList()) {
        if (auto entry = Entry::fromSettingValue(value);
            entry && std::find(entries.begin(), entries.end(), *entry) == entries.end()) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

template <class Work> double milliseconds(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString folder = QStringLiteral(TARROWIN_BENCH_SCRATCH "/search-history");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/settings.ini");
    const Logger log(QStringLiteral("bench"));

    std::printf("%-8s %12s %12s %12s %14s %10s\n", "entries", "first (ms)", "click (ms)", "record (ms)",
                "quadratic (ms)", "ratio");
    for (const int count : {10000, 30000, 100000}) {
        QFile::remove(file);
        const QByteArray bytes = CBORCodec::shared()->encodeTree(storedList(count)).value();
        Settings(CBORCodec::shared(), file).setData(key, bytes);

        const SearchHistory<Entry> history({key, true, file}, QStringLiteral("bench"));
        size_t kept = 0;
        const double first = milliseconds([&] { kept = history.read().size(); });
        const double click = milliseconds([&] { kept = std::max(kept, history.read().size()); });
        const Entry searched{false, NameSearchOption::length(7), false};
        const double record = milliseconds([&] { history.record(searched); });
        // The old check takes minutes at 100,000 entries; it is timed where it finishes in seconds.
        double quadratic = 0;
        if (count <= 30000) {
            quadratic = milliseconds([&] { kept = std::max(kept, quadraticRead(bytes).size()); });
        }
        if (quadratic > 0) {
            std::printf("%-8d %12.1f %12.2f %12.1f %14.1f %9.1fx\n", count, first, click, record, quadratic,
                        quadratic / first);
        } else {
            std::printf("%-8d %12.1f %12.2f %12.1f %14s %10s\n", count, first, click, record, "-", "-");
        }
        std::printf("         kept %zu distinct entries; first read is %.2f of the 1 s budget\n", kept, first / 1000.0);
    }
    return 0;
}
