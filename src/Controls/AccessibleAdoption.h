#pragma once

#include <QAccessible>
#include <QObject>

namespace tarrowin {

// Makes the object reach the accessibility tree through an interface of ours, made by the factory (installed the
// first time). Qt makes and keeps an object's interface the first time anything asks, even an event sent while
// the object is still being set up, so an object that only later qualifies would keep Qt's: that one is dropped,
// and the next query makes ours.
template <class Interface> void adoptInterface(QAccessible::InterfaceFactory factory, QObject* object) {
    static const bool installed = [factory] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
        made && !dynamic_cast<Interface*>(made)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

} // namespace tarrowin
