#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tarrowin {

// Fixed-width integers from the first bytes of a byte string; missing bytes read as zeros.
class IntegerReaders {
public:
    static qint16 int16(const QByteArray& data, bool bigEndian);
    static qint32 int32(const QByteArray& data, bool bigEndian);
};

} // namespace tarrowin
