#include "Controls/ImmutableButton.h"

#include "Controls/ImmutableButtonAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tarrowin {

ImmutableButton::ImmutableButton(QWidget* parent) : QCheckBox(parent) { becomeReadOnly(); }

ImmutableButton::ImmutableButton(const QString& text, QWidget* parent) : QCheckBox(text, parent) { becomeReadOnly(); }

// Read like the other values that cannot be changed: not in the Tab order, and read-only to screen readers.
void ImmutableButton::becomeReadOnly() {
    setFocusPolicy(Qt::NoFocus);
    ImmutableButtonAccessible::adopt(this);
}

// click() toggles a check box whoever calls it; this one keeps what the program set.
void ImmutableButton::nextCheckState() {}

void ImmutableButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ImmutableButton::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void ImmutableButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void ImmutableButton::keyPressEvent(QKeyEvent* event) {
    // Space would toggle it; leaving the focus keys to the window keeps Tab moving on.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QCheckBox::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ImmutableButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QCheckBox::keyReleaseEvent(event);
        return;
    }
    event->accept();
}

bool ImmutableButton::hitButton(const QPoint& position) const {
    (void)position;
    return false;
}

} // namespace tarrowin
