#include "Platform/TrashInfoRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// What a desktop reads back from a record: the lines after "[Trash Info]", the Path key percent-decoded.
QByteArray recordedPath(const QByteArray& record, bool* wellFormed) {
    const QList<QByteArray> lines = record.split('\n');
    *wellFormed = lines.size() == 4 && lines[0] == "[Trash Info]" && lines[2].startsWith("DeletionDate=") &&
                  lines[3].isEmpty() && lines[1].startsWith("Path=");
    return *wellFormed ? QByteArray::fromPercentEncoding(lines[1].mid(5)) : QByteArray();
}

} // namespace

// A trashed item's path can hold any bytes but NUL (a newline, "%", "=", bytes that are not UTF-8): its record is
// always three lines, and the path read back from it is the path's bytes exactly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray path(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    path.replace('\0', '/');
    const QDateTime when(QDate(2026, 12, 26), QTime(15, 30, 5));
    bool wellFormed = false;
    const QByteArray readBack = recordedPath(tarrowin::TrashInfoRecord::make(path, when), &wellFormed);
    if (!wellFormed || readBack != path) {
        std::abort();
    }
    return 0;
}
