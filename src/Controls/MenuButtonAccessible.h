#pragma once

#include <QAccessibleWidget>

class QToolButton;

namespace tarrowin {

// What a screen reader reads of a tool button that only opens its menu: a menu button whose press and show-menu
// actions open the menu, as a click does. Qt's own interface lists the show-menu action for such a button but
// does nothing when it is asked to.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(QToolButton* button);

    // Gives the button this interface once it has its menu and pop-up mode, in place of one made before.
    static void adopt(QToolButton* button);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QToolButton* button() const;
};

} // namespace tarrowin
