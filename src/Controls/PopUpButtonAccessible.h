#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tarrowin {

// What a screen reader reads of a pop-up that was given a name: that name, and what it shows as its value. On
// Linux Qt reads every combo box by the value it shows, so a row of date pop-ups would all be read as dates.
// Pop-ups without a name of their own keep Qt's interface.
class PopUpButtonAccessible : public QAccessibleWidget {
public:
    explicit PopUpButtonAccessible(QComboBox* popup);

    // Gives the pop-up this interface once it has its name, in place of one Qt made before.
    static void adopt(QComboBox* popup);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* popup() const;
};

} // namespace tarrowin
