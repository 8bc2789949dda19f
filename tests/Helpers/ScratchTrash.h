#pragma once

#include "Platform/FreedesktopTrash.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace tarrowin::testing {

// Trash places inside scratch folders: the home trash in a data folder of its own, and volumes whose tops are
// scratch folders, so the per-volume trashes can be used without mounting anything.
inline FreedesktopTrash::Places scratchTrashPlaces(const QByteArray& dataFolder, QList<QByteArray> volumeTops) {
    FreedesktopTrash::Places places;
    places.homeTrash = dataFolder + "/Trash";
    places.volumeTops = [volumeTops] { return volumeTops; };
    places.volumeTopOf = [volumeTops](const QByteArray& path) -> QByteArray {
        for (const QByteArray& top : volumeTops) {
            if (path == top || path.startsWith(top + '/')) {
                return top;
            }
        }
        return "/";
    };
    return places;
}

// Keeps every trash of the session inside scratch folders while it lives.
class ScratchSessionTrash {
public:
    ScratchSessionTrash(const QByteArray& dataFolder, QList<QByteArray> volumeTops) {
        FreedesktopTrash::overrideSessionPlacesForTesting(scratchTrashPlaces(dataFolder, std::move(volumeTops)));
    }
    ~ScratchSessionTrash() { FreedesktopTrash::overrideSessionPlacesForTesting(std::nullopt); }
    ScratchSessionTrash(const ScratchSessionTrash&) = delete;
    ScratchSessionTrash& operator=(const ScratchSessionTrash&) = delete;
};

} // namespace tarrowin::testing
