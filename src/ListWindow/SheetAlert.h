#pragma once

#include <QString>

class QWidget;

namespace tarrowin {

// A warning alert with one button, window-modal on the window when there is one, free-standing otherwise.
// Returns at once; the alert goes away when dismissed. Main thread.
void showWarningSheet(QWidget* window, const QString& text, const QString& informativeText, const QString& button);

} // namespace tarrowin
