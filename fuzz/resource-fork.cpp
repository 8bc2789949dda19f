/*
 * Feeds arbitrary bytes to the resource-fork reader and walks what it gives out: resources by
 * type, single ones by type and name, and the version. No result is compared, so a run can only
 * show crashes, hangs and sanitizer reports.
 */
#include "QuietLogging.h"
#include "Utilities/HfsResourceFork.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarrowin::fuzzing::silenceLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray fork(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The callback borrows `fork`, which is declared first and so outlives the reader.
    const auto reader = tarrowin::HfsResourceFork::create([&fork] { return std::optional(fork); });
    if (!reader) {
        return 0;
    }
    // The types and names of the seeds, so that mutations keep reaching the reference and name lists.
    for (const char* type : {"vers", "STR ", "TEXT", "utf8", "MPSR", "ckid", "icns"}) {
        for (const QByteArray& payload : reader->resources(QString::fromLatin1(type))) {
            (void)payload.size();
        }
    }
    reader->resources(QStringLiteral("STR "), QStringLiteral("The Name"));
    reader->resources(QStringLiteral("ckid"), QStringLiteral("Projector"));
    reader->version();
    return 0;
}
