#pragma once

#include "Helpers/WaitFor.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarrowin::testing {

// What a screen reader does with a control: one of the actions its accessibility interface offers.
inline bool doAccessibleAction(QWidget* control, const QString& action) {
    QAccessibleInterface* node = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action)) {
        ADD_FAILURE() << (control ? control->objectName().toStdString() : "no control") << " offers no "
                      << action.toStdString();
        return false;
    }
    actions->doAction(action);
    return true;
}

// Opens the pop-up through its accessibility action and takes the item below the current one with the keys,
// as a screen reader user does.
inline void chooseNextThroughAccessibility(QComboBox* popup) {
    if (!doAccessibleAction(popup, QAccessibleActionInterface::showMenuAction())) {
        return;
    }
    ASSERT_TRUE(waitFor([popup] { return popup->view()->isVisible(); })) << popup->objectName().toStdString();
    QTest::keyClick(popup->view(), Qt::Key_Down);
    QTest::keyClick(popup->view(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([popup] { return !popup->view()->isVisible(); })) << popup->objectName().toStdString();
}

} // namespace tarrowin::testing
