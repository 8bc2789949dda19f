#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tarrowin {

// Names every pop-up button for screen readers by its label: its accessible name, else the label it is the
// buddy of. Qt on Linux names a pop-up by its current choice alone, so a pop-up without a visible label (the
// rename dialog's mode pop-up) is never announced as what it chooses. The choice stays its value, and the
// list, the actions and the states are those of a pop-up.
class PopUpAccessibility : public QAccessibleWidget {
public:
    explicit PopUpAccessibility(QComboBox* popup);

    // Puts the naming in place for every pop-up the application makes from then on; once is enough.
    static void install();

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

private:
    QComboBox* popup() const;
};

} // namespace tarrowin
