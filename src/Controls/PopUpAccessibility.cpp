/*
 * Presents a combo box to screen readers under the name of its label instead of its current
 * choice. install registers a factory, Qt calls it when it needs an interface for a widget, and
 * each answer is then read from the live combo box, so nothing has to be kept in step. childCount,
 * child and indexOfChild share one numbering, the list at 0 and the editor at 1, and must change
 * together.
 */
#include "Controls/PopUpAccessibility.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace tarrowin {

namespace {

// Qt asks with the object's own class name first and then with those of its base classes, so a
// subclass of QComboBox can reach this test as well. The static cast rests on the matched name.
QAccessibleInterface* popUpFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType()) {
        return new PopUpAccessibility(static_cast<QComboBox*>(object));
    }
    return nullptr;
}

// The text of the label whose buddy the control is, without its mnemonic marker.
QString buddyLabelText(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent) {
        return {};
    }
    // Only labels with the same parent as the control are looked at; a buddy label placed
    // elsewhere gives no name.
    for (const QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control) {
            // "&&" is an ampersand of the text; a single one marks the mnemonic.
            const QString text = label->text();
            QString shown;
            for (qsizetype index = 0; index < text.size(); ++index) {
                // On a marker the index moves on and the character after it is copied as it is:
                // "&Mode" gives "Mode" and "A && B" gives "A & B". A lone marker at the end is
                // dropped.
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

PopUpAccessibility::PopUpAccessibility(QComboBox* popup) : QAccessibleWidget(popup, QAccessible::ComboBox) {}

void PopUpAccessibility::install() {
    static const bool installed = [] {
        QAccessible::installFactory(popUpFactory);
        return true;
    }();
    (void)installed;
}

QComboBox* PopUpAccessibility::popup() const { return static_cast<QComboBox*>(widget()); }

QString PopUpAccessibility::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name: {
        if (!popup()->accessibleName().isEmpty()) {
            return popup()->accessibleName();
        }
        const QString label = buddyLabelText(popup());
        return label.isEmpty() ? popup()->currentText() : label;
    }
    case QAccessible::Value:
        // While the user types, the editor's text can differ from the current item, so an editable
        // pop-up is read by its editor.
        return popup()->isEditable() && popup()->lineEdit() ? popup()->lineEdit()->text() : popup()->currentText();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State PopUpAccessibility::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = popup()->view()->isVisible();
    state.editable = popup()->isEditable();
    return state;
}

int PopUpAccessibility::childCount() const { return popup()->isEditable() ? 2 : 1; }

QAccessibleInterface* PopUpAccessibility::child(int index) const {
    if (index == 0) {
        return QAccessible::queryAccessibleInterface(popup()->view());
    }
    if (index == 1 && popup()->isEditable()) {
        return QAccessible::queryAccessibleInterface(popup()->lineEdit());
    }
    return nullptr;
}

int PopUpAccessibility::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) {
        return -1;
    }
    if (child->object() == popup()->view()) {
        return 0;
    }
    if (popup()->isEditable() && child->object() == popup()->lineEdit()) {
        return 1;
    }
    return -1;
}

QStringList PopUpAccessibility::actionNames() const {
    return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
}

void PopUpAccessibility::doAction(const QString& action) {
    if (action != QAccessibleActionInterface::showMenuAction() && action != QAccessibleActionInterface::pressAction()) {
        return;
    }
    // Both actions toggle: asked for while the list is open, they close it.
    if (popup()->view()->isVisible()) {
        popup()->hidePopup();
    } else {
        popup()->showPopup();
    }
}

QStringList PopUpAccessibility::keyBindingsForAction(const QString&) const { return {}; }

} // namespace tarrowin
