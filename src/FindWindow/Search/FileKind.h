#pragma once

namespace tarrowin {

// The kinds of file the item-kind criterion can ask for. Only normal, stationery, symlink and alias are ever
// chosen; the others pass every item.
enum class FileKind { normal, stationery, symlink, alias, app, document, video, audio, text };

} // namespace tarrowin
