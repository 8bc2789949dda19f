#pragma once

namespace tarrowin {

// Makes the system's icon themes reachable also without a desktop session (a bare X server, the offscreen
// platform), where Qt names no theme and may not search the system's icon folders: hicolor, every desktop's
// theme, then Adwaita as the fallback. Once per process; GUI thread.
void prepareIconThemes();

} // namespace tarrowin
