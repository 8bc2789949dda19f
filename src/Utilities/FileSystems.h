#pragma once

#include "Utilities/Volume.h"

#include <QList>

namespace tarrowin {

class FileSystem;

// The shared file system and the volumes.
class FileSystems {
public:
    FileSystems() = delete;

    // The one file system of the running program, made on first use.
    static FileSystem& defaultSystem();
    // The volume mounted at "/", always local.
    static Volume rootVolume();
    // The mounted volumes in the system's order, pseudo file systems left out.
    static QList<Volume> mountedVolumes();
};

} // namespace tarrowin
