#pragma once

#include "InfoWindow/InfoWindowState.h"

#include <QPointer>
#include <QPushButton>

#include <memory>

namespace tarrowin {

// Applies the pending changes and closes the window by its close button, but only once they were all
// written: after a failure the window stays open with the edits and the reason.
class SaveAndClose {
public:
    explicit SaveAndClose(QPushButton* close) : closeButton(close) {}

    void execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const;

    QPointer<QPushButton> closeButton;
};

} // namespace tarrowin
