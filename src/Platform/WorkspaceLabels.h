#pragma once

#include <QColor>
#include <QList>
#include <QStringList>

namespace tarrowin {

// The eight classic file labels and their colours, indexed by label number; label 0 is the entry for no
// label. Linux desktops keep no such table of their own, so this built-in one stands in for it.
class WorkspaceLabels {
public:
    // The label names, translated for the user's language.
    static QStringList fileLabels();
    // The label colours, in the same order as the names.
    static QList<QColor> fileLabelColors();
};

} // namespace tarrowin
