/*
 * Answers the folder panel now shown by moving it to the folder's parent and picking the folder
 * there by name, so /tmp/a becomes a in /tmp.
 */
#pragma once

#include "Helpers/OpenPanelChoices.h"
#include "Shell/FakeWindowServices.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

namespace tarrowin::testing {

// Chooses a folder in the next folder panel.
inline bool chooseFolderInPanel(const QString& folder) {
    OpenPanel* panel = shownOpenPanel();
    if (!panel) {
        return false;
    }
    const QDir chosen(folder);
    QDir parent = chosen;
    parent.cdUp();
    chooseInPanel(panel, parent.absolutePath(), {chosen.dirName()});
    return true;
}

} // namespace tarrowin::testing
