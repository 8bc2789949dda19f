/*
 * Presents a combo box to screen readers as a named pop-up button that can be opened, stepped and
 * focused. The object comes from a factory registered once by install; adopt also replaces an
 * interface made before that. Names, values and states are read from the live widget at each
 * request. The three child methods agree on the list at 0 and the editor, when there is one, at 1.
 * Steps run from doAction through enabledItemFrom, which finds the row to select.
 */
#include "Controls/PopUpButtonAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>

namespace tarrowin {

namespace {

QAccessibleInterface* popUpButtonFactory(const QString& className, QObject* object) {
    // The class name must be the object's own, which Qt tries before the base classes, so
    // subclasses of QComboBox are accepted too.
    auto* popup = qobject_cast<QComboBox*>(object);
    // Decided by class alone: the interface is made before the interface file has named the pop-up.
    if (!popup || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    return new PopUpButtonAccessible(popup);
}

// The text of the label whose buddy the control is, without its mnemonic marker.
QString buddyLabelText(const QWidget* control) {
    // A pop-up without a parent has no sibling labels to search, and its name falls back on the
    // shown item.
    const QWidget* parent = control->parentWidget();
    if (!parent) {
        return {};
    }
    for (const QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control) {
            // "&&" is an ampersand of the text; a single one marks the mnemonic.
            const QString text = label->text();
            QString shown;
            for (qsizetype index = 0; index < text.size(); ++index) {
                // The test steps past the marker, so the character after it is copied whatever it
                // is: "&From" gives "From", "R&&D" gives "R&D", and a marker at the very end ends
                // the loop.
                if (text.at(index) == QLatin1Char('&') && ++index >= text.size()) {
                    break;
                }
                shown.append(text.at(index));
            }
            return shown;
        }
    }
    return {};
}

} // namespace

PopUpButtonAccessible::PopUpButtonAccessible(QComboBox* popup) : QAccessibleWidget(popup, QAccessible::ComboBox) {}

void PopUpButtonAccessible::install() {
    // The static's initialiser runs once per process, so calling install again, as each adopt
    // does, registers no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(&popUpButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void PopUpButtonAccessible::adopt(QComboBox* popup) {
    // The factory has to be in place before the query below: a pop-up with no interface yet is
    // then given the right one by the query itself.
    install();
    // Qt keeps the interface it made the first time anything asked, even while the pop-up was being set up.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(popup);
        made && !dynamic_cast<PopUpButtonAccessible*>(made)) {
        // With the old interface dropped from Qt's cache, the next request goes to the factories
        // again and gets this class.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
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
        // Comparing the pointers works because Qt keeps one interface per object and returns the
        // same one at each query.
        if (this->child(index) == child) {
            return index;
        }
    }
    return -1;
}

QString PopUpButtonAccessible::text(QAccessible::Text type) const {
    // An editable pop-up is read by its editor, whose text need not match an item of the list.
    const QString shown = popup()->lineEdit() ? popup()->lineEdit()->text() : popup()->currentText();
    if (type == QAccessible::Value) {
        return shown;
    }
    if (type == QAccessible::Name) {
        // The name is sought in order: the accessible name, the buddy label, then the shown text.
        if (!popup()->accessibleName().isEmpty()) {
            return popup()->accessibleName();
        }
        const QString label = buddyLabelText(popup());
        // A pop-up nobody named is read by what it shows.
        return label.isEmpty() ? shown : label;
    }
    return QAccessibleWidget::text(type);
}

QAccessible::State PopUpButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.hasPopup = true;
    state.expandable = true;
    state.expanded = popup()->view() && popup()->view()->isVisible();
    state.editable = popup()->isEditable();
    return state;
}

QStringList PopUpButtonAccessible::actionNames() const {
    // A disabled pop-up still lists the focus action, but doAction returns early for it as for the
    // others.
    if (!widget()->isEnabled()) {
        return {setFocusAction()};
    }
    return {showMenuAction(), pressAction(), increaseAction(), decreaseAction(), setFocusAction()};
}

// The search starts on `from`, so callers pass the row after or before the current one. From row 3
// with row 2 disabled, a step of -1 starts at 2 and gives 1; a start outside the list gives -1 at
// once.
int PopUpButtonAccessible::enabledItemFrom(int from, int step) const {
    const auto* model = qobject_cast<const QStandardItemModel*>(popup()->model());
    for (int index = from; index >= 0 && index < popup()->count(); index += step) {
        const QStandardItem* item = model ? model->item(index) : nullptr;
        // Rows of a model that is not a QStandardItemModel have no item to ask and count as
        // enabled.
        if (!item || (item->isEnabled() && item->isSelectable())) {
            return index;
        }
    }
    return -1;
}

void PopUpButtonAccessible::doAction(const QString& actionName) {
    QComboBox* box = popup();
    if (!box->isEnabled()) {
        return;
    }
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (box->view() && box->view()->isVisible()) {
            box->hidePopup();
        } else {
            box->showPopup();
        }
    } else if (actionName == increaseAction() || actionName == decreaseAction()) {
        const int step = actionName == increaseAction() ? 1 : -1;
        const int next = enabledItemFrom(box->currentIndex() + step, step);
        // At either end of the list, or with only disabled rows ahead, the choice stays and
        // nothing is emitted.
        if (next >= 0) {
            box->setCurrentIndex(next);
            // Selecting from code does not emit activated, so it is emitted here for code that
            // listens for the user's choices.
            emit box->activated(next);
        }
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

QStringList PopUpButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == increaseAction()) {
        return {QStringLiteral("Down")};
    }
    if (actionName == decreaseAction()) {
        return {QStringLiteral("Up")};
    }
    return {};
}

} // namespace tarrowin
