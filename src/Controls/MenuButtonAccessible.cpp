/*
 * Gives a tool button whose click only opens its menu the reading and the actions of a menu
 * button. adopt passes the factory and the button on to adoptInterface, and the factory accepts a
 * button only when it has a menu and opens it at once, so both must be set before adopting.
 */
#include "Controls/MenuButtonAccessible.h"

#include "Controls/AccessibleAdoption.h"

#include <QMenu>
#include <QToolButton>

namespace tarrowin {

namespace {

bool opensOnlyItsMenu(const QToolButton* button) {
    return button->menu() && button->popupMode() == QToolButton::InstantPopup;
}

QAccessibleInterface* menuButtonFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QToolButton")) {
        return nullptr;
    }
    auto* button = qobject_cast<QToolButton*>(object);
    return button && opensOnlyItsMenu(button) ? new MenuButtonAccessible(button) : nullptr;
}

} // namespace

MenuButtonAccessible::MenuButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

void MenuButtonAccessible::adopt(QToolButton* button) {
    adoptInterface<MenuButtonAccessible>(&menuButtonFactory, button);
}

QToolButton* MenuButtonAccessible::button() const { return static_cast<QToolButton*>(widget()); }

// Only an empty name is replaced, by the button's own text without ampersands: "&View" is read as
// "View".
QString MenuButtonAccessible::text(QAccessible::Text type) const {
    const QString own = QAccessibleWidget::text(type);
    if (type != QAccessible::Name || !own.isEmpty()) {
        return own;
    }
    return button()->text().remove(QLatin1Char('&'));
}

QAccessible::State MenuButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.expanded = button()->menu() && button()->menu()->isVisible();
    return state;
}

QStringList MenuButtonAccessible::actionNames() const {
    // A disabled button offers no actions, and doAction refuses them too, since a reader may act
    // on a list it fetched earlier.
    if (!widget()->isEnabled()) {
        return {};
    }
    return {showMenuAction(), pressAction(), setFocusAction()};
}

void MenuButtonAccessible::doAction(const QString& actionName) {
    if (!widget()->isEnabled()) {
        return;
    }
    if (actionName == showMenuAction() || actionName == pressAction()) {
        // Later, since the menu runs its own loop: the caller's request returns first.
        QMetaObject::invokeMethod(button(), &QToolButton::showMenu, Qt::QueuedConnection);
        return;
    }
    // What is left, such as taking the focus, goes to Qt's own widget interface.
    QAccessibleWidget::doAction(actionName);
}

} // namespace tarrowin
