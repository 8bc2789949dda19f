/*
 * Gives the Preferences tests a window on settings of their own and typed access to its controls.
 * A test opens a window, wraps it in the controls structure, works the widgets and then looks at
 * the settings object, which was made on the same scratch file as the window. Windows are created
 * with new and not kept, so closing them is left to the test or to TearDown. The delegate lives as
 * long as the fixture, and open windows are registered with its reactor.
 */
#pragma once

#include "Shell/AppDelegate.h"
#include "Components/Settings.h"
#include "PreferencesWindow/DropKeyBindingSheet.h"
#include "PreferencesWindow/DropKeyField.h"
#include "PreferencesWindow/PreferencesController.h"
#include "Helpers/WaitFor.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace tarrowin::testing {

// The controls of a Preferences window, found by their names in its interface file.
struct PreferencesControls {
    explicit PreferencesControls(const PreferencesController* controller) : window(controller->window()) {}

    // Searches the descendants at any depth. An open sheet is a child of the window and has a
    // "saveButton" too, so build this structure before a sheet opens. A name that is not found
    // fails the test but still returns null.
    template <class Control> Control* find(const char* name) const {
        auto* control = window->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Has to stay the first member: the initializers below run in order of declaration and call
    // find(), which reads it.
    QWidget* window;
    QTabWidget* tabContainer = find<QTabWidget>("tabContainer");
    QWidget* generalPage = find<QWidget>("generalPage");
    QWidget* dropKeysPage = find<QWidget>("dropKeysPage");
    QWidget* advancedPage = find<QWidget>("advancedPage");
    QComboBox* startupActionPopup = find<QComboBox>("startupActionPopup");
    QComboBox* dropActionPopup = find<QComboBox>("dropActionPopup");
    QCheckBox* debugLogsCheckbox = find<QCheckBox>("debugLogsCheckbox");
    DropKeyField* getInfoBinding = find<DropKeyField>("getInfoBinding");
    DropKeyField* viewInListBinding = find<DropKeyField>("viewInListBinding");
    DropKeyField* renameBinding = find<DropKeyField>("renameBinding");
    DropKeyField* moveBinding = find<DropKeyField>("moveBinding");
    DropKeyField* copyBinding = find<DropKeyField>("copyBinding");
    QPushButton* renameBindingSetButton = find<QPushButton>("renameBindingSetButton");
    QPushButton* moveBindingSetButton = find<QPushButton>("moveBindingSetButton");
    QPushButton* saveButton = find<QPushButton>("saveButton");
    QPushButton* revertButton = find<QPushButton>("revertButton");
    QPushButton* useDefaultsButton = find<QPushButton>("useDefaultsButton");
};

// A settings file of its own in a scratch folder, an application delegate holding the application-wide store,
// and a Preferences window made on those settings.
class PreferencesFixture : public ::testing::Test {
protected:
    PreferencesFixture()
        : settingsFile(QDir(TestEnvironment::makeScratchFolder(QStringLiteral("preferences")))
                           .filePath(QStringLiteral("settings.ini"))),
          settings(JsonCodec::shared(), settingsFile) {}

    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Other top-level widgets, such as the lists of combo boxes, belong to a window and
            // are left alone.
            if (qobject_cast<QDialog*>(widget) || WindowController::of(widget)) {
                widget->close();
            }
        }
        // Closed windows are destroyed later, from the event loop. This gives them time to go
        // while the delegate still exists.
        letEventsRun(20);
    }

    // A new window on the fixture's settings, shown.
    PreferencesController* openWindow() { return openWindow(settings); }
    PreferencesController* openWindow(const Settings& on) {
        auto* controller = new PreferencesController(on);
        // The controller is not owned here; closing its window is what ends it.
        controller->showWindow();
        return controller;
    }

    // The key-capture sheet showing on the window, if any.
    static DropKeyBindingSheet* openSheet() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A closed sheet may exist a little longer while hidden, so visibility decides. The
            // sheet object is a direct child of its dialog.
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                if (auto* sheet = dialog->findChild<DropKeyBindingSheet*>(QString(), Qt::FindDirectChildrenOnly)) {
                    return sheet;
                }
            }
        }
        return nullptr;
    }

    static void showPane(PreferencesController* controller, QWidget* page) {
        // The page must belong to the tab widget. Switching it also changes which pane Revert and
        // Use Defaults act on.
        controller->tabContainer()->setCurrentWidget(page);
    }

    // A settings file that cannot be written: its folder is a regular file (root may write anywhere else).
    Settings unwritableSettings() const {
        const QString blocker = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("blocked")))
                                    .filePath(QStringLiteral("not-a-folder"));
        QFile file(blocker);
        // Opening for writing creates the file, so the settings path made from it runs through
        // something that is not a folder.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return Settings(JsonCodec::shared(), blocker + QStringLiteral("/settings.ini"));
    }

    // Declared before settings, whose constructor takes this path.
    QString settingsFile;
    Settings settings;
    AppDelegate delegate;
};

} // namespace tarrowin::testing
