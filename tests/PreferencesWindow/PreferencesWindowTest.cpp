/*
 * Checks the Preferences window as a whole: its three panes, the buttons they share, the alert for
 * a failed save and the way in for assistive technology. Save goes through every pane whichever
 * one shows and closes the window on success, while Use Defaults and Revert touch the visible pane
 * alone. Most tests therefore change controls on several panes, bring one to the front, click a
 * button and compare the settings or the controls with what that pane should have done. A closed
 * window is destroyed only once the event loop runs, so tests that need it gone wait on a
 * QPointer.
 */
#include "PreferencesWindow/AdvancedPreferenceController.h"
#include "PreferencesWindow/DropKeysPreferenceController.h"
#include "PreferencesWindow/GeneralPreferenceController.h"
#include "PreferencesWindow/PreferencesWindowFactory.h"
#include "PreferencesFixture.h"
#include "Helpers/AccessibleActions.h"
#include "Helpers/AlertAnswerer.h"
#include "Helpers/LogCapture.h"
#include "Shell/RecordingReporter.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>

#include <array>

using namespace tarrowin;
using namespace tarrowin::testing;

namespace {

// Adds nothing to the fixture; the class gives the tests their suite name.
class PreferencesWindowTest : public PreferencesFixture {};

} // namespace

TEST_F(PreferencesWindowTest, TheGeneralPaneShowsTheStoredActionsAndWhatItCannotShowAsTheFirstItem) {
    struct Case {
        const char* startup;
        const char* drop;
        int startupItem;
        int dropItem;
        bool warned;
    };
    // The start-up items are none, a separator, newList and find; the drop items are info, list, a
    // separator and rename. So "newList" gives 2 and "rename" gives 3. Names are compared with
    // their case, which is why "newlist" falls back to item 0. "copy" and "ask" have no item here
    // and are logged, while "zoom" falls back without that warning.
    const Case cases[] = {
        {nullptr, nullptr, 0, 0, false}, {"none", "info", 0, 0, false},  {"newList", "list", 2, 1, false},
        {"find", "rename", 3, 3, false}, {"later", "zoom", 0, 0, false}, {"newlist", "copy", 0, 0, true},
        {"find", "ask", 3, 0, true},
    };
    for (const auto& entry : cases) {
        QFile::remove(settingsFile);
        // The two names of a case are either both given or both null, so one check covers them.
        if (entry.startup) {
            ASSERT_TRUE(settings.setString(QStringLiteral("startupAction"), QString::fromLatin1(entry.startup)));
            ASSERT_TRUE(settings.setString(QStringLiteral("dropAction"), QString::fromLatin1(entry.drop)));
        }
        // Created before the window, since the warning comes while the pane loads.
        LogCapture log;
        auto* controller = openWindow();
        const PreferencesControls ui(controller);
        const QString what = QStringLiteral("%1/%2").arg(entry.startup, entry.drop);
        EXPECT_EQ(ui.startupActionPopup->currentIndex(), entry.startupItem) << what.toStdString();
        EXPECT_EQ(ui.dropActionPopup->currentIndex(), entry.dropItem) << what.toStdString();
        // The whole message with its value is looked for, so a warning about some other action
        // would not satisfy a case.
        EXPECT_EQ(log.contains(QStringLiteral("unsupported default action: ") + QString::fromLatin1(entry.drop)),
                  entry.warned)
            << what.toStdString();
        EXPECT_FALSE(ui.debugLogsCheckbox->isChecked());
        controller->close();
    }
}

TEST_F(PreferencesWindowTest, TheItemsWithoutAValueCannotBeChosen) {
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    // The separator sits at a different index in each pop-up: 1 for the start-up action and 2 for
    // the drop action.
    for (const auto& [popup, separator] : {std::pair{ui.startupActionPopup, 1}, std::pair{ui.dropActionPopup, 2}}) {
        ASSERT_EQ(popup->count(), 4);
        const auto* model = qobject_cast<QStandardItemModel*>(popup->model());
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->item(separator)->isEnabled());
        EXPECT_FALSE(model->item(separator)->isSelectable());
        // An item without data has nothing that a save could store. "Nothing" at the top of the
        // start-up list is different: it carries the value "none".
        EXPECT_FALSE(popup->itemData(separator).isValid());
        for (int item = 0; item < popup->count(); ++item) {
            EXPECT_EQ(popup->itemData(item).isValid(), item != separator) << item;
        }
    }
}

TEST_F(PreferencesWindowTest, SaveStoresTheEditsOfEveryPaneWhicheverShowsThenClosesTheWindow) {
    struct Case {
        const char* pane;
        int startupItem;
        int dropItem;
        bool debugLogs;
        bool useDefaults;
        QString startup;
        QString drop;
        bool storedDebugLogs;
        QString moveKeys;
        QStringList logged;
    };
    // The first three cases save the same way from each pane. In the last three Use Defaults is
    // clicked first and resets one pane: from "general" the actions return to none and info while
    // the debug log stays on, from "advanced" the debug log goes off while newList and rename
    // stay, and from "dropkeys" the ⌥ X of Move goes, so no "{2}x" is written. The null moveKeys
    // stands for that absence.
    const Case cases[] = {
        {"general",
         2,
         3,
         true,
         false,
         "newList",
         "rename",
         true,
         "{2}x",
         {"saving startup action: newList", "saving drop action: rename", "saving debug logs setting: true"}},
        {"advanced",
         3,
         1,
         false,
         false,
         "find",
         "list",
         false,
         "{2}x",
         {"saving startup action: find", "saving drop action: list", "saving debug logs setting: false"}},
        {"dropkeys", 3, 1, true, false, "find", "list", true, "{2}x", {"saving startup action: find"}},
        {"general",
         3,
         1,
         true,
         true,
         "none",
         "info",
         true,
         "{2}x",
         {"saving startup action: none", "saving drop action: info", "saving debug logs setting: true"}},
        {"advanced", 2, 3, true, true, "newList", "rename", false, "{2}x", {"saving debug logs setting: false"}},
        {"dropkeys", 2, 3, true, true, "newList", "rename", true, QString(), {"saving drop action: rename"}},
    };
    for (const auto& entry : cases) {
        QFile::remove(settingsFile);
        auto* controller = openWindow();
        // The controller deletes itself after closing, so the raw pointer cannot tell whether it
        // is still there.
        QPointer<PreferencesController> alive = controller;
        const PreferencesControls ui(controller);
        ui.startupActionPopup->setCurrentIndex(entry.startupItem);
        ui.dropActionPopup->setCurrentIndex(entry.dropItem);
        ui.debugLogsCheckbox->setChecked(entry.debugLogs);
        // Set in each case, so that the cases differ just in whether Use Defaults takes it back.
        ui.moveBinding->setBinding(DropKeys{QStringLiteral("X"), ModifierKeys::option});
        const QString name = QString::fromLatin1(entry.pane);
        showPane(controller, name == QStringLiteral("general")    ? ui.generalPage
                             : name == QStringLiteral("dropkeys") ? ui.dropKeysPage
                                                                  : ui.advancedPage);
        // Makes sure that the buttons will act on the intended pane before anything is clicked.
        ASSERT_EQ(controller->activePane()->name(), name);
        EXPECT_TRUE(delegate.reactor->currentState().contains(controller));
        if (entry.useDefaults) {
            ui.useDefaultsButton->click();
            // The file was removed at the top of the loop, so its mere existence would show a
            // write.
            EXPECT_FALSE(QFile::exists(settingsFile)) << "Use Defaults alone stores nothing";
        }
        LogCapture log;
        ui.saveButton->click();
        // The expected lines are a selection; other log lines may appear beside them.
        for (const QString& line : entry.logged) {
            EXPECT_TRUE(log.contains(line)) << entry.pane << ": " << line.toStdString();
        }

        EXPECT_EQ(settings.string(QStringLiteral("startupAction")), entry.startup) << entry.pane;
        EXPECT_EQ(settings.string(QStringLiteral("dropAction")), entry.drop) << entry.pane;
        EXPECT_EQ(settings.boolean(QStringLiteral("debugLogs")), entry.storedDebugLogs) << entry.pane;
        // True even where Move was reset, because the pane then stores an empty array and does not
        // leave the setting out.
        EXPECT_TRUE(settings.contains(QStringLiteral("dropkeys"))) << entry.pane;
        EXPECT_EQ(settings.string(QStringLiteral("{2}x")).has_value(), !entry.moveKeys.isEmpty()) << entry.pane;
        // Also keeps the closing window of one case from living on into the next.
        EXPECT_TRUE(waitFor([&alive] { return alive.isNull(); })) << "the saved window closed and went";
    }
}

TEST_F(PreferencesWindowTest, AFailedSaveShowsTheAlertAndKeepsTheWindowAsItWas) {
    for (const char* pane : {"general", "dropkeys", "advanced"}) {
        // A fresh unwritable path for each round, with the window opening normally: reading
        // settings that do not exist is no error, and the trouble starts at the save.
        auto* controller = openWindow(unwritableSettings());
        const PreferencesControls ui(controller);
        // One edit on each of the three panes, so that it can be seen below that none of them is
        // lost.
        ui.debugLogsCheckbox->setChecked(true);
        ui.startupActionPopup->setCurrentIndex(3);
        ui.moveBinding->setBinding(DropKeys{QStringLiteral("X"), ModifierKeys::option});
        const QString name = QString::fromLatin1(pane);
        showPane(controller, name == QStringLiteral("general")    ? ui.generalPage
                             : name == QStringLiteral("dropkeys") ? ui.dropKeysPage
                                                                  : ui.advancedPage);
        LogCapture log;
        // Has to be ready before the click that brings up the alert.
        AlertAnswerer answer(QStringLiteral("OK"));
        ui.saveButton->click();
        ASSERT_TRUE(answer.waitUntilAnswered()) << pane;
        EXPECT_EQ(answer.seen().text, QStringLiteral("Failed to save preferences"));
        EXPECT_EQ(answer.seen().buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(answer.seen().icon, QMessageBox::Critical);
        // Every pane was saved and failed, and the alert tells what was not stored.
        for (const char* each : {"general", "dropkeys", "advanced"}) {
            EXPECT_TRUE(log.contains(QStringLiteral("failed to save setting. pane=") + QString::fromLatin1(each)))
                << pane << ": " << each;
        }
        // The keys are looked for with their quotation marks, so a word of the message that merely
        // resembles one does not count.
        for (const char* key : {"\"startupAction\"", "\"dropkeys\"", "\"debugLogs\""}) {
            EXPECT_TRUE(answer.seen().informativeText.contains(QString::fromLatin1(key)))
                << pane << ": " << answer.seen().informativeText.toStdString();
        }

        // A failed save does not close the window, so the edits can be tried again or given up.
        EXPECT_TRUE(controller->window()->isVisible()) << pane;
        EXPECT_TRUE(delegate.reactor->currentState().contains(controller));
        EXPECT_TRUE(ui.debugLogsCheckbox->isChecked());
        EXPECT_EQ(ui.startupActionPopup->currentIndex(), 3);
        EXPECT_EQ(ui.moveBinding->text(), QStringLiteral("⌥ X"));
        controller->close();
    }
}

TEST_F(PreferencesWindowTest, ThePaneToSaveIsThePageShownWhateverItsLabelSays) {
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    EXPECT_EQ(controller->window()->windowTitle(), QStringLiteral("Preferences"));
    // Both sides have to be the same pointer type to be compared. The cast turns each controller
    // into its PreferencesPane base.
    EXPECT_EQ(controller->activePane(), static_cast<PreferencesPane*>(controller->general()));
    const QStringList labels{QStringLiteral("general"), QStringLiteral("drop keys"), QStringLiteral("advanced")};
    for (int index = 0; index < ui.tabContainer->count(); ++index) {
        // The second label is "drop keys" with a space, while the pane's own name is "dropkeys",
        // so a lookup by label text would already fail there.
        EXPECT_EQ(ui.tabContainer->tabText(index).toLower(), labels[index]);
    }
    // A translated label with a mnemonic mark resembles no pane name at all, and the page has to
    // be recognised nevertheless.
    ui.tabContainer->setTabText(1, QStringLiteral("&Tasten"));
    showPane(controller, ui.dropKeysPage);
    EXPECT_EQ(controller->activePane(), static_cast<PreferencesPane*>(controller->dropKeys()));
    showPane(controller, ui.advancedPage);
    EXPECT_EQ(controller->activePane(), static_cast<PreferencesPane*>(controller->advanced()));
    showPane(controller, ui.generalPage);
    EXPECT_EQ(controller->activePane(), static_cast<PreferencesPane*>(controller->general()));
}

TEST_F(PreferencesWindowTest, RevertShowsTheStoredSettingsOfThePaneShowing) {
    ASSERT_TRUE(settings.setBoolean(QStringLiteral("debugLogs"), true));
    ASSERT_TRUE(settings.setString(QStringLiteral("startupAction"), QStringLiteral("find")));
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    EXPECT_TRUE(ui.debugLogsCheckbox->isChecked());
    // Both controls now differ from the file, one on the pane that will show and one on the pane
    // that will not.
    ui.debugLogsCheckbox->setChecked(false);
    ui.startupActionPopup->setCurrentIndex(0);
    showPane(controller, ui.advancedPage);
    ui.revertButton->click();
    EXPECT_TRUE(ui.debugLogsCheckbox->isChecked());
    // The stored "find" would be item 3. Still seeing 0 proves that the unsaved edit on the other
    // pane was left alone.
    EXPECT_EQ(ui.startupActionPopup->currentIndex(), 0) << "the General pane was not showing";
}

TEST_F(PreferencesWindowTest, ThePreferencesCommandOpensANewWindowEachTimeAnnouncedTwice) {
    auto reporter = RecordingReporter::install();
    // Comes before the command, which opens the window through the registered service.
    PreferencesWindowFactory::registerService();
    delegate.showPreferences();
    delegate.showPreferences();
    letEventsRun(20);
    QList<PreferencesController*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Other top-level widgets may have no controller or one of another kind; the cast gives
        // null for both. Hidden windows are left out as well.
        if (auto* controller = qobject_cast<PreferencesController*>(WindowController::of(widget));
            controller && widget->isVisible()) {
            windows.append(controller);
        }
    }
    EXPECT_EQ(windows.size(), 2);
    std::size_t opened = 0;
    for (const auto& [name, properties] : reporter->events()) {
        if (name == QStringLiteral("Window Opened")) {
            ++opened;
            EXPECT_EQ(properties.value(QStringLiteral("controller")), QStringLiteral("PreferencesController"));
        }
    }
    // Two windows with two announcements each make four events.
    EXPECT_EQ(opened, 4u);
    // Undoes the registration above, so that it does not carry over into later tests.
    WindowServices::registerPreferencesWindow(nullptr);
    Reporting::resetForTesting();
}

TEST_F(PreferencesWindowTest, EveryControlIsInTheAccessibilityTreeWithItsText) {
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    // A widget without an accessible interface gives an empty string, so the comparison fails with
    // a readable message instead of a crash.
    const auto nameOf = [](QWidget* widget) {
        auto* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    };
    const auto valueOf = [](QWidget* widget) {
        auto* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Value) : QString();
    };
    // A pop-up is named by its label, which is also related to it, and its choice is its value.
    const auto labelOf = [](QWidget* widget) {
        auto* accessible = QAccessible::queryAccessibleInterface(widget);
        // The relation leads from the pop-up to the widget that labels it. Checking the relation
        // as well as the name makes sure that the two are really connected and do not just have
        // the same text.
        const auto labels = accessible ? accessible->relations(QAccessible::Label)
                                       : QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>();
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    };
    EXPECT_EQ(valueOf(ui.startupActionPopup), QStringLiteral("Nothing"));
    EXPECT_EQ(labelOf(ui.startupActionPopup), QStringLiteral("At launch, open:"));
    EXPECT_EQ(nameOf(ui.startupActionPopup), QStringLiteral("At launch, open:"));
    EXPECT_EQ(valueOf(ui.dropActionPopup), QStringLiteral("Get Info"));
    EXPECT_EQ(labelOf(ui.dropActionPopup), QStringLiteral("Files dropped without keys:"));
    EXPECT_EQ(nameOf(ui.dropActionPopup), QStringLiteral("Files dropped without keys:"));
    EXPECT_EQ(nameOf(ui.debugLogsCheckbox), QStringLiteral("Write the full debug log"));
    EXPECT_EQ(nameOf(ui.moveBinding), QStringLiteral("Move:"));
    // The field reports the letter it shows, although no binding is stored behind it at this
    // point.
    EXPECT_EQ(valueOf(ui.moveBinding), QStringLiteral("M"));
    EXPECT_EQ(nameOf(ui.moveBindingSetButton), QStringLiteral("Set the keys for Move"));
    for (auto* button : {ui.saveButton, ui.revertButton, ui.useDefaultsButton}) {
        EXPECT_EQ(nameOf(button), button->text());
    }
}

TEST_F(PreferencesWindowTest, EveryCheckboxPopUpAndTabActsThroughItsAccessibilityActionAsThroughAClick) {
    auto* controller = openWindow();
    QPointer<PreferencesController> alive = controller;
    const PreferencesControls ui(controller);
    letEventsRun(20);

    doAccessibleAction(ui.debugLogsCheckbox, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(ui.debugLogsCheckbox->isChecked());
    // The pop-up starts at item 0 and item 1 is the separator, so one step has to land on item 2,
    // newList.
    chooseNextThroughAccessibility(ui.startupActionPopup);
    EXPECT_EQ(ui.startupActionPopup->currentData().toString(), QStringLiteral("newList")) << "the separator is passed";
    // Here the separator is at index 2, so one step from info reaches its direct neighbour, list.
    chooseNextThroughAccessibility(ui.dropActionPopup);
    EXPECT_EQ(ui.dropActionPopup->currentData().toString(), QStringLiteral("list"));

    // The tabs are the choice of the pane that Use Defaults and Revert act on.
    QAccessibleInterface* tabs = nullptr;
    QAccessibleInterface* container = QAccessible::queryAccessibleInterface(ui.tabContainer);
    for (int child = 0; container && child < container->childCount(); ++child) {
        // The tab bar is one child of the tab widget among others, so it is found by its role and
        // not by a fixed position.
        if (container->child(child)->role() == QAccessible::PageTabList) {
            tabs = container->child(child);
        }
    }
    ASSERT_NE(tabs, nullptr);
    // The first tab is showing at the start. Going backwards makes each press a real change of
    // page and ends on the General pane.
    for (int index : {2, 1, 0}) {
        QAccessibleInterface* tab = tabs->child(index);
        ASSERT_TRUE(tab && tab->actionInterface());
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // In the order of the tabs, so that the index of the pressed tab also picks the expected
        // pane.
        const std::array<PreferencesPane*, 3> panes{controller->general(), controller->dropKeys(),
                                                    controller->advanced()};
        EXPECT_EQ(controller->activePane(), panes[static_cast<size_t>(index)]) << index;
    }

    // The values chosen through accessibility have to reach the settings just as clicked ones
    // would. They are read after the window has gone, from the file and not from the controls.
    doAccessibleAction(ui.saveButton, QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(waitFor([&alive] { return alive.isNull(); })) << "Save closed the window";
    EXPECT_TRUE(settings.boolean(QStringLiteral("debugLogs")));
    EXPECT_EQ(settings.string(QStringLiteral("startupAction")), QStringLiteral("newList"));
    EXPECT_EQ(settings.string(QStringLiteral("dropAction")), QStringLiteral("list"));
}
