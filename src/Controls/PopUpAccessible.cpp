/*
 * Presents a combo box to screen readers with the item it shows as its value, and lets them step
 * through the items without opening the list. Qt obtains the object through the factory that
 * install registers. For a step, doAction asks enabledItemFrom for the row, then selects it and
 * announces the choice.
 */
#include "Controls/PopUpAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>

namespace tarrowin {

namespace {

QAccessibleInterface* popUpFactory(const QString& className, QObject* object)
{
    // Qt asks with the object's own class name before those of its base classes, so a subclass of
    // QComboBox is taken at the first asking.
    auto* popup = qobject_cast<QComboBox*>(object);
    // Decided by class alone: the interface is made before the interface file has named the pop-up.
    if (!popup || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    return new PopUpAccessible(popup);
}

} // namespace

PopUpAccessible::PopUpAccessible(QComboBox* popup) : QAccessibleWidget(popup, QAccessible::ComboBox) {}

void PopUpAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&popUpFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QComboBox* PopUpAccessible::popup() const { return static_cast<QComboBox*>(widget()); }

QString PopUpAccessible::text(QAccessible::Text type) const
{
    const QString shown = popup()->isEditable() ? popup()->lineEdit()->text() : popup()->currentText();
    if (type == QAccessible::Value) {
        return shown;
    }
    const QString text = QAccessibleWidget::text(type);
    // A pop-up nobody named is read by what it shows.
    return type == QAccessible::Name && text.isEmpty() ? shown : text;
}

int PopUpAccessible::childCount() const { return 1; }

QAccessibleInterface* PopUpAccessible::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(popup()->view()) : nullptr;
}

int PopUpAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Children are matched by the widget behind the interface, and only the list counts as one.
    return child && child->object() == popup()->view() ? 0 : -1;
}

QStringList PopUpAccessible::actionNames() const
{
    return {showMenuAction(), pressAction(), increaseAction(), decreaseAction()};
}

// `from` itself is tried first. With three items, the middle one disabled, a step of 1 from row 0
// starts at 1 and gives 2; from row 2 it starts at 3, past the end, and gives -1.
int PopUpAccessible::enabledItemFrom(int from, int step) const
{
    const auto* model = qobject_cast<const QStandardItemModel*>(popup()->model());
    for (int index = from; index >= 0 && index < popup()->count(); index += step) {
        // Only a QStandardItemModel is asked which rows are disabled; with another model the first
        // row in range is taken.
        const QStandardItem* item = model ? model->item(index) : nullptr;
        if (!item || (item->isEnabled() && item->isSelectable())) {
            return index;
        }
    }
    return -1;
}

void PopUpAccessible::doAction(const QString& actionName)
{
    QComboBox* box = popup();
    if (!box->isEnabled()) {
        return;
    }
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (box->view()->isVisible()) {
            box->hidePopup();
        } else {
            box->showPopup();
        }
    } else if (actionName == increaseAction() || actionName == decreaseAction()) {
        const int step = actionName == increaseAction() ? 1 : -1;
        const int next = enabledItemFrom(box->currentIndex() + step, step);
        if (next >= 0) {
            box->setCurrentIndex(next);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so
            // code listening for such a choice is told here.
            emit box->activated(next);
        }
    }
}

QStringList PopUpAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == increaseAction()) {
        return {QStringLiteral("Down")};
    }
    if (actionName == decreaseAction()) {
        return {QStringLiteral("Up")};
    }
    return {};
}

} // namespace tarrowin
