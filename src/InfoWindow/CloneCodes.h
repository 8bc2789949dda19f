#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <memory>

namespace tarrowin {

// Takes the type code, the creator code or both from an item the user chooses, as pending changes of the
// shown item. The choice is made in a file chooser; cancelling it changes nothing.
class CloneCodes {
public:
    enum class Codes { type, creator, typeAndCreator };

    // Sends the chosen item's codes to the store: a code the item lacks, and every code of an item that
    // cannot be read, travels as the absent value (a change to no code).
    static void cloneFrom(Codes codes, const Path& source, const std::shared_ptr<InfoWindowStore>& core);

    // Opens the file chooser; the event follows once the user has chosen.
    static void chooseAndClone(Codes codes, const std::shared_ptr<InfoWindowStore>& core);
};

class CloneFileType {
public:
    void execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const;
};

class CloneCreator {
public:
    void execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const;
};

class CloneTypeAndCreator {
public:
    void execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const;
};

} // namespace tarrowin
