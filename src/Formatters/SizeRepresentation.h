#pragma once

#include <QString>

namespace tarrowin {

// A byte count as KB, MB or GB (never bytes, never above GB) in the user's locale, with at most two fraction
// digits rounded half up and no trailing zeros: 1536 gives "1.5 KB", 400 * 1024 gives "400 KB".
QString toSizeRepresentation(qint64 bytes);

} // namespace tarrowin
