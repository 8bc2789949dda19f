/*
 * Reads each selected item's attributes, clears one code in a mutable copy and writes that back,
 * then tells the store once that its loaded data is stale.
 */
#include "ListWindow/ClearCodeCommand.h"

#include "Components/LogBackend.h"
#include "ListWindow/ListWindowEvents.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/MutableAppleAttributes.h"

namespace tarrowin {

void ClearCodeCommand::execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const {
    const char* const codeName = code == Code::Creator ? "creator" : "type";
    for (const Path& path : state.selectedItems()) {
        const auto view = path.fileSystem().finderAttributes(path);
        if (!view) {
            LOG_WARNING("failed to clear {} code for {}. error=the item's attributes cannot be read", codeName,
                        path.description());
            continue;
        }
        MutableAppleAttributes values(*view);
        if (code == Code::Creator) {
            values.setCreatorCode(std::nullopt);
        } else {
            values.setTypeCode(std::nullopt);
        }
        // Caught inside the loop, so an exception from one item's write does not stop the items
        // after it.
        try {
            path.fileSystem().updateFinderAttributes(path, values);
        } catch (const std::exception& error) {
            LOG_WARNING("failed to clear {} code for {}. error={}", codeName, path.description(), error.what());
        }
    }
    // Sent even after failures, since other items may have been changed by then.
    core->send(LoadedDataInvalidated());
}

} // namespace tarrowin
