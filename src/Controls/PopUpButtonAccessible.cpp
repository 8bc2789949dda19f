#include "Controls/PopUpButtonAccessible.h"

#include "Controls/AccessibleAdoption.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace tarrowin {

namespace {

QAccessibleInterface* popUpButtonFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox")) {
        return nullptr;
    }
    auto* popup = qobject_cast<QComboBox*>(object);
    return popup && !popup->accessibleName().isEmpty() ? new PopUpButtonAccessible(popup) : nullptr;
}

} // namespace

PopUpButtonAccessible::PopUpButtonAccessible(QComboBox* popup) : QAccessibleWidget(popup, QAccessible::ComboBox) {}

void PopUpButtonAccessible::adopt(QComboBox* popup) {
    adoptInterface<PopUpButtonAccessible>(&popUpButtonFactory, popup);
}

QComboBox* PopUpButtonAccessible::popup() const { return static_cast<QComboBox*>(widget()); }

// The list first, as Qt's own interface has it, then the editor of an editable pop-up.
int PopUpButtonAccessible::childCount() const { return popup()->lineEdit() ? 2 : 1; }

QAccessibleInterface* PopUpButtonAccessible::child(int index) const {
    if (index == 0) {
        return QAccessible::queryAccessibleInterface(popup()->view());
    }
    if (index == 1 && popup()->lineEdit()) {
        return QAccessible::queryAccessibleInterface(popup()->lineEdit());
    }
    return nullptr;
}

int PopUpButtonAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int index = 0; index < childCount(); ++index) {
        if (this->child(index) == child) {
            return index;
        }
    }
    return -1;
}

QString PopUpButtonAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) {
        return popup()->lineEdit() ? popup()->lineEdit()->text() : popup()->currentText();
    }
    return QAccessibleWidget::text(type);
}

QAccessible::State PopUpButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.expanded = popup()->view() && popup()->view()->isVisible();
    state.editable = popup()->isEditable();
    return state;
}

QStringList PopUpButtonAccessible::actionNames() const {
    if (!widget()->isEnabled()) {
        return {setFocusAction()};
    }
    return {showMenuAction(), pressAction(), setFocusAction()};
}

void PopUpButtonAccessible::doAction(const QString& actionName) {
    if (!widget()->isEnabled()) {
        return;
    }
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (popup()->view() && popup()->view()->isVisible()) {
            popup()->hidePopup();
        } else {
            popup()->showPopup();
        }
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

} // namespace tarrowin
