#pragma once

#include "Helpers/WaitFor.h"
#include "Utilities/OpenPanel.h"

#include <QApplication>
#include <QStringList>

namespace tarrowin::testing {

// The open panel being shown, once it shows; nullptr when none shows in time.
inline OpenPanel* shownOpenPanel() {
    OpenPanel* found = nullptr;
    waitFor([&found] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<OpenPanel*>(widget); panel && panel->isVisible()) {
                found = panel;
            }
        }
        return found != nullptr;
    });
    return found;
}

// Picks the items of a folder in the panel as the user types them, and presses OK.
inline void chooseInPanel(OpenPanel* panel, const QString& folder, const QStringList& names) {
    panel->setDirectory(folder);
    panel->selectFile(names.size() == 1
                          ? names.first()
                          : QStringLiteral("\"") + names.join(QStringLiteral("\" \"")) + QStringLiteral("\""));
    panel->accept();
}

} // namespace tarrowin::testing
