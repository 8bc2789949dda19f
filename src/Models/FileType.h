#pragma once

namespace tarrowin {

// The kind of an item as the windows tell items apart.
enum class FileType { regular, symbolicLink, alias, directory, package, unknown };

} // namespace tarrowin
