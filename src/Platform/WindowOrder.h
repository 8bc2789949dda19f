#pragma once

#include <QList>
#include <QWidget>

namespace tarrowin {

// The application's windows from front to back. The desktop tells an application nothing about the stacking
// of its windows, so the order is that of activation, kept by the application itself: the window activated or
// shown last is at the front.
class WindowOrder {
public:
    // Starts watching activations; every other call starts it too. Needs the application object.
    static void install();

    // The visible top-level windows (no menus, tool tips or other pop-ups), front first. Windows never
    // activated or shown since watching began follow, in the toolkit's order.
    static QList<QWidget*> orderedWindows();

    // Shows the window, raises it, makes it the active (key) window and puts it at the front of the order.
    static void bringToFront(QWidget* window);
};

} // namespace tarrowin
