/*
 * Carries type and creator codes from an item picked in a file chooser to the Info window's store,
 * as field events and not as disk writes. Each command's execute passes its selector to
 * chooseAndClone, whose callback runs cloneFrom once an item is chosen.
 */
#include "InfoWindow/CloneCodes.h"

#include "InfoWindow/InfoWindowEvents.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/Dialogs.h"
#include "Utilities/FileSystem.h"

namespace tarrowin {

namespace {

// The default FieldValue is the null QVariant, so a missing code stays distinct from a code that
// is an empty string.
FieldValue codeValue(const std::optional<QString>& code) { return code ? FieldValue(*code) : FieldValue(); }

} // namespace

void CloneCodes::cloneFrom(Codes codes, const Path& source, const std::shared_ptr<InfoWindowStore>& core) {
    const auto finder = source.fileSystem().finderAttributes(source);
    const FieldValue type = finder ? codeValue(finder->typeCode()) : FieldValue();
    const FieldValue creator = finder ? codeValue(finder->creatorCode()) : FieldValue();
    switch (codes) {
    case Codes::type:
        core->send(FieldUpdated(EditableField::typeCode, type));
        break;
    case Codes::creator:
        core->send(FieldUpdated(EditableField::creatorCode, creator));
        break;
    case Codes::typeAndCreator:
        // One event holds both codes, so the store gets the pair together rather than one after
        // the other.
        core->send(FieldsUpdated({{EditableField::creatorCode, creator}, {EditableField::typeCode, type}}));
        break;
    }
}

void CloneCodes::chooseAndClone(Codes codes, const std::shared_ptr<InfoWindowStore>& core) {
    // The chooser's callback can run after the store is gone. A weak pointer keeps the callback
    // from prolonging the store's life, and a failed lock drops the choice.
    std::weak_ptr<InfoWindowStore> weakCore = core;
    Dialogs::chooseFile(true, [codes, weakCore](const Path& chosen) {
        if (auto store = weakCore.lock()) {
            cloneFrom(codes, chosen, store);
        }
    });
}

void CloneFileType::execute(const InfoWindowState&, const std::shared_ptr<InfoWindowStore>& core) const {
    CloneCodes::chooseAndClone(CloneCodes::Codes::type, core);
}

void CloneCreator::execute(const InfoWindowState&, const std::shared_ptr<InfoWindowStore>& core) const {
    CloneCodes::chooseAndClone(CloneCodes::Codes::creator, core);
}

void CloneTypeAndCreator::execute(const InfoWindowState&, const std::shared_ptr<InfoWindowStore>& core) const {
    CloneCodes::chooseAndClone(CloneCodes::Codes::typeAndCreator, core);
}

} // namespace tarrowin
