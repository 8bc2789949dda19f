/*
 * Presents an ImmutableButton as a read-only check box. adopt hands the factory to adoptInterface,
 * which replaces an interface of another type; afterwards the state and label are read from the
 * button at each query.
 */
#include "Controls/ImmutableButtonAccessible.h"

#include "Controls/AccessibleAdoption.h"
#include "Controls/ImmutableButton.h"

namespace tarrowin {

namespace {

QAccessibleInterface* immutableButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ImmutableButton::staticMetaObject.className())) {
        if (auto* button = qobject_cast<ImmutableButton*>(object)) {
            return new ImmutableButtonAccessible(button);
        }
    }
    return nullptr;
}

} // namespace

ImmutableButtonAccessible::ImmutableButtonAccessible(ImmutableButton* button)
    : QAccessibleWidget(button, QAccessible::CheckBox) {}

void ImmutableButtonAccessible::adopt(ImmutableButton* button) {
    adoptInterface<ImmutableButtonAccessible>(&immutableButtonFactory, button);
}

QString ImmutableButtonAccessible::text(QAccessible::Text type) const {
    const QString own = QAccessibleWidget::text(type);
    // An accessible name set on the widget wins; the button's label fills in only for an empty
    // name.
    if (type != QAccessible::Name || !own.isEmpty()) {
        return own;
    }
    return static_cast<const ImmutableButton*>(widget())->text();
}

QAccessible::State ImmutableButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Set over the inherited state, so that checked reports what the program last set.
    state.checkable = true;
    state.checked = static_cast<const ImmutableButton*>(widget())->isChecked();
    state.readOnly = true;
    return state;
}

// Offers no actions, and doAction ignores a name passed anyway, so a client cannot toggle the
// button.
QStringList ImmutableButtonAccessible::actionNames() const { return {}; }

void ImmutableButtonAccessible::doAction(const QString& actionName) { Q_UNUSED(actionName); }

} // namespace tarrowin
