#pragma once

#include <QByteArray>
#include <QDateTime>

namespace tarrowin {

// The ".trashinfo" record that tells any desktop where a trashed item came from and when it went: the original
// path's bytes percent-encoded (so a name that is not UTF-8, or holds a newline, comes back exactly) and the
// deletion date in local time.
class TrashInfoRecord {
public:
    static QByteArray make(const QByteArray& recordedPath, const QDateTime& deletionDate);
};

} // namespace tarrowin
