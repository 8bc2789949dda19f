/*
 * Applies the edits first, then clicks close on the main thread; the captured QPointer turns null
 * if the button is destroyed before that.
 */
#include "InfoWindow/SaveAndClose.h"

#include "Components/MainThread.h"
#include "InfoWindow/AcceptChanges.h"

namespace tarrowin {

void SaveAndClose::execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const {
    if (!AcceptChanges::apply(state, core)) {
        return;
    }
    MainThread::post([button = closeButton] {
        if (button) {
            button->click();
        }
    });
}

} // namespace tarrowin
