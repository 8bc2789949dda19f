#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>

class QComboBox;

namespace tarrowin {

// A pop-up button as screen readers see it: named by its label (the accessible name the interface file gives
// it) rather than by the item it shows, which is its value. Besides opening its menu it steps to the next or
// previous item through the increase and decrease actions, acting as a choice in the menu does.
class PopUpAccessible : public QAccessibleWidget {
public:
    explicit PopUpAccessible(QComboBox* popup);

    // Makes every pop-up button use this interface. Idempotent.
    static void install();

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QComboBox* popup() const;
    // The nearest enabled item from `from` on, in steps of `step`; -1 when there is none.
    int enabledItemFrom(int from, int step) const;
};

} // namespace tarrowin
