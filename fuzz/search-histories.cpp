#include "Shell/CBORCodec.h"
#include "FindWindow/RowControllers/ExtensionHistoryEntry.h"
#include "FindWindow/RowControllers/NameHistoryEntry.h"
#include "FindWindow/RowControllers/SearchHistory.h"
#include "QuietLogging.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarrowin::fuzzing::silenceLogging();
    return 0;
}

namespace {

// Whatever a history reads from the settings file is what it writes back and reads again, and every entry read
// can be shown in the history menu.
template <class Entry> void roundTrips(const QByteArray& bytes, bool readsJson) {
    const tarrowin::Logger log{QStringLiteral("fuzz")};
    const QString key = QStringLiteral("history");
    const std::vector<Entry> entries = tarrowin::SearchHistory<Entry>::decode(bytes, readsJson, log, key);
    for (const Entry& entry : entries) {
        (void)entry.description();
    }
    const auto stored = tarrowin::CBORCodec::shared()->encode(entries);
    if (!stored || tarrowin::SearchHistory<Entry>::decode(stored.value(), false, log, key) != entries) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    roundTrips<tarrowin::NameHistoryEntry>(bytes, true);
    roundTrips<tarrowin::ExtensionHistoryEntry>(bytes, false);
    return 0;
}
