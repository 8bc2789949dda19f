#pragma once

#include "Utilities/Path.h"

#include <functional>
#include <vector>

namespace tarrowin {

// The open panels through which the user picks items from disk. Each call opens a new free-standing panel and
// returns at once; the callback runs only when the panel ends with OK and something chosen, with paths on the
// default file system.
class Dialogs {
public:
    Dialogs() = delete;

    // One file (or folder, when allowed). Main thread only; the callback runs on the main thread.
    static void chooseFile(bool allowDirectories, std::function<void(const Path&)> callback);
    // Several items. Any thread; the callback runs on a background thread.
    static void chooseFiles(bool allowDirectories, bool allowFiles,
                            std::function<void(const std::vector<Path>&)> callback);
    // One folder. Any thread; the callback runs on a background thread.
    static void chooseDirectory(std::function<void(const Path&)> callback);
};

} // namespace tarrowin
