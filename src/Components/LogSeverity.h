#pragma once

namespace tarrowin {

// Severities of the back end's channels, lowest first.
enum class LogSeverity { Verbose, Debug, Info, Warning, Error };

} // namespace tarrowin
