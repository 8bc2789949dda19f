/*
 * Assembles integers byte by byte, so the host's own byte order plays no part.
 */
#include "Utilities/IntegerReaders.h"

namespace tarrowin {

namespace {

quint32 combine(const QByteArray& data, int width, bool bigEndian) {
    quint32 value = 0;
    for (int i = 0; i < width; ++i) {
        const quint32 byte = i < data.size() ? static_cast<quint8>(data[i]) : 0;
        // Bytes 01 02 give 0x0102 big-endian and 0x0201 little-endian. A lone 01 read big-endian
        // at width 2 gives 256.
        value |= byte << (bigEndian ? 8 * (width - 1 - i) : 8 * i);
    }
    return value;
}

} // namespace

qint16 IntegerReaders::int16(const QByteArray& data, bool bigEndian) {
    return static_cast<qint16>(combine(data, 2, bigEndian));
}

qint32 IntegerReaders::int32(const QByteArray& data, bool bigEndian) {
    return static_cast<qint32>(combine(data, 4, bigEndian));
}

} // namespace tarrowin
