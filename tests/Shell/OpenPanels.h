#pragma once

#include "Shell/FakeWindowServices.h"
#include "Utilities/OpenPanel.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

namespace tarrowin::testing {

// The open panel a command is showing, once it shows.
inline OpenPanel* shownOpenPanel() {
    OpenPanel* found = nullptr;
    eventually([&found] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* panel = qobject_cast<OpenPanel*>(widget); panel && panel->isVisible()) {
                found = panel;
            }
        }
        return found != nullptr;
    });
    return found;
}

// Picks the items of a folder in the panel as the user would, and presses OK.
inline void chooseInPanel(OpenPanel* panel, const QString& folder, const QStringList& names) {
    panel->setDirectory(folder);
    panel->selectFile(names.size() == 1 ? names.first()
                                        : QStringLiteral("\"") + names.join(QStringLiteral("\" \"")) + QStringLiteral("\""));
    panel->accept();
}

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
