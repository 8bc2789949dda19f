#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <compare>
#include <ctime>

namespace tarrowin {

// A moment as the file system records it: seconds since the epoch and the nanoseconds within that second.
// Dates read from an item keep their nanoseconds, so writing an unchanged date back changes nothing.
struct FileTime {
    qint64 seconds = 0;
    qint32 nanoseconds = 0; // 0 ... 999,999,999

    static FileTime fromTimespec(const timespec& time) {
        return {static_cast<qint64>(time.tv_sec), static_cast<qint32>(time.tv_nsec)};
    }
    timespec toTimespec() const {
        timespec time{};
        time.tv_sec = static_cast<time_t>(seconds);
        time.tv_nsec = nanoseconds;
        return time;
    }

    // Dates shown and edited by the user carry milliseconds.
    static FileTime fromDateTime(const QDateTime& date) {
        const qint64 milliseconds = date.toMSecsSinceEpoch();
        qint64 wholeSeconds = milliseconds / 1000;
        qint64 rest = milliseconds % 1000;
        if (rest < 0) {
            rest += 1000;
            --wholeSeconds;
        }
        return {wholeSeconds, static_cast<qint32>(rest * 1000000)};
    }
    QDateTime toDateTime() const { return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000); }

    friend auto operator<=>(const FileTime&, const FileTime&) = default;
    friend bool operator==(const FileTime&, const FileTime&) = default;
};

} // namespace tarrowin
