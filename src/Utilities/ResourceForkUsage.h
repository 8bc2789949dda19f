#pragma once

#include <QString>

namespace tarrowin {

// Sends a usage event of the resource-fork reader (an event name without properties).
void trackResourceForkUsage(const QString& event);

} // namespace tarrowin
