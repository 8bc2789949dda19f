#pragma once

#include <QAccessibleWidget>

namespace tarrowin {

class ImmutableButton;

// What a screen reader reads of a check box that shows a fact: its label and whether it is checked, read-only,
// with no action to toggle or press it, since the fact cannot be changed here.
class ImmutableButtonAccessible : public QAccessibleWidget {
public:
    explicit ImmutableButtonAccessible(ImmutableButton* button);

    // Gives the check box this interface, in place of one Qt made while the check box was being made.
    static void adopt(ImmutableButton* button);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

} // namespace tarrowin
