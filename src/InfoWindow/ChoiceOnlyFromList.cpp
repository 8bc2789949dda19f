/*
 * Filters the events of a combo box and swallows those that would change its choice while the list
 * is closed; returning true stops an event, false lets it through.
 */
#include "InfoWindow/ChoiceOnlyFromList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace tarrowin {

// The filter is a child of the pop-up and is deleted with it.
void ChoiceOnlyFromList::install(QComboBox* popup) { popup->installEventFilter(new ChoiceOnlyFromList(popup)); }

bool ChoiceOnlyFromList::eventFilter(QObject* watched, QEvent* event) {
    auto* popup = qobject_cast<QComboBox*>(watched);
    // With the list open, everything passes.
    if (!popup || (popup->view() && popup->view()->isVisible())) {
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool opensList =
        (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && key->modifiers().testFlag(Qt::AltModifier);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Plain arrows are stopped; with Alt they pass, because they open the list.
        return !opensList;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Space:
        return false;
    default:
        // A typed letter would choose the first item starting with it.
        return !key->text().isEmpty() && key->text().at(0).isPrint() &&
               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

} // namespace tarrowin
