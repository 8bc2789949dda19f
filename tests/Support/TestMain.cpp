/*
 * Isolates the environment before QApplication is made, since Qt reads these variables, and then
 * runs the tests.
 */
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    tarrowin::testing::TestEnvironment::isolate();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarrowin"));
    return RUN_ALL_TESTS();
}
