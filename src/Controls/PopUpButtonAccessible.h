#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

class QComboBox;

namespace tarrowin {

// A pop-up button as screen readers see it. On Linux Qt reads every combo box by the item it shows, so a row of
// date pop-ups would all be read as dates and a pop-up without a visible label never as what it chooses: this
// one is named by its accessible name, else by the label it is the buddy of, and the item it shows is its value.
// Besides opening its menu it steps to the next or previous enabled item through the increase and decrease
// actions, acting as a choice in the menu does.
class PopUpButtonAccessible : public QAccessibleWidget {
public:
    explicit PopUpButtonAccessible(QComboBox* popup);

    // Makes every pop-up button the application makes from then on use this interface; once is enough.
    static void install();
    // The same, and the pop-up drops an interface Qt made for it before.
    static void adopt(QComboBox* popup);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QComboBox* popup() const;
    // The nearest enabled item from `from` on, in steps of `step`; -1 when there is none.
    int enabledItemFrom(int from, int step) const;
};

} // namespace tarrowin
