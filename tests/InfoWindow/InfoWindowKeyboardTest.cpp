/*
 * Opens real info windows and works them with key presses and accessibility actions, then checks
 * the focus, the widgets, the pending changes in the window's core and, where a change is applied,
 * the files on disk. Most tests start with openActive, because key presses go to the focused
 * widget and that needs an active window. Menus and alerts may run a loop of their own, so
 * whatever closes or answers them is set up before the key press that brings them up. Closed
 * windows are deleted later, so a test that opens several in turn delivers those deletions itself.
 */
#include "Shell/ApplicationEvents.h"
#include "Helpers/AlertAnswerer.h"
#include "InfoWindowWindowFixture.h"
#include "MainMenu/MainMenu.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tarrowin::testing {
namespace {

// The window as a keyboard and a screen reader reach it.
class InfoWindowKeyboardTest : public InfoWindowTest {
protected:
    // Activates the window as well, because QApplication::focusWidget looks only at the active
    // window. A null window is passed on for the test to assert.
    InfoWindow* openActive(const std::vector<Path>& paths) {
        InfoWindow* window = open(paths);
        if (window) {
            QApplication::setActiveWindow(window->window());
        }
        return window;
    }

    // A widget without an interface is recorded as a failure, and null is still returned; nameOf
    // turns that into an empty name.
    static QAccessibleInterface* accessible(QWidget* widget) {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
        EXPECT_NE(interface, nullptr);
        return interface;
    }

    // A null widget gives an empty name, so a missing widget or lost focus shows up as a wrong
    // name in the comparison.
    static QString nameOf(QWidget* widget) {
        QAccessibleInterface* interface = widget ? accessible(widget) : nullptr;
        return interface ? interface->text(QAccessible::Name) : QString();
    }

    // The toolbar makes its own widget for an action, so the button is looked up by way of the
    // action. The result is null if that widget is not a QToolButton.
    static QToolButton* toolButton(InfoWindow* window, const char* name) {
        QAction* item = toolbarItem(window, name);
        EXPECT_NE(item, nullptr) << name;
        return item ? qobject_cast<QToolButton*>(window->toolbar()->toolbar()->widgetForAction(item)) : nullptr;
    }

    // The accessibility call returns nothing, so an action the widget does not offer would pass
    // unnoticed; it is looked up in the offered names first. A failed assertion leaves only this
    // helper, and the test goes on.
    static void doAction(QWidget* widget, const QString& action) {
        QAccessibleInterface* interface = accessible(widget);
        ASSERT_NE(interface->actionInterface(), nullptr);
        ASSERT_TRUE(interface->actionInterface()->actionNames().contains(action))
            << widget->objectName().toStdString() << " " << action.toStdString();
        interface->actionInterface()->doAction(action);
    }

    // Runs the work while the menu is open (a menu runs its own loop), then closes it; says whether it opened.
    static bool opensMenu(QMenu* menu, const std::function<void()>& work) {
        bool opened = false;
        // Started before the work, which may not return until the menu closes. The timer then
        // fires inside the menu's own loop, notes that the menu is visible and closes it.
        QTimer::singleShot(100, menu, [menu, &opened] {
            opened = menu->isVisible();
            menu->close();
        });
        work();
        // If no menu opened, the work returns at once and the timer is still to come. Waiting 200
        // ms covers its 100 ms, so it fires while `opened` still exists and leaves it false.
        QTest::qWait(200);
        return opened;
    }

    // The changes are returned as a copy, so a test has to ask again after each event.
    static FieldChanges changesOf(InfoWindow* window) { return window->core()->currentState().changes; }
};

TEST_F(InfoWindowKeyboardTest, OpensOnTheNameFieldAndTabGoesFromTheToolbarThroughTheSectionsToTheBottomBar) {
    InfoWindow* window = openActive({pathOf(file("first")), pathOf(file("second"))});
    ASSERT_NE(window, nullptr);
    auto* nameField = control<QLineEdit>(window, "nameField");
    EXPECT_EQ(QApplication::focusWidget(), nameField);

    // Short enough that the lower sections scroll; as wide as the toolbar.
    window->window()->resize(window->window()->width(), 360);
    // Lets the new size reach the layout before the first Tab, as the places of the widgets are
    // measured below.
    QCoreApplication::processEvents();
    auto* scrollArea = control<QScrollArea>(window, "sectionsScrollArea");
    QStringList reached;
    // The list below has 18 names, so the 19th Tab comes back to the name field and ends the loop.
    // The limit of 40 stops a focus chain that never returns there.
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (focused == nameField) {
            break;
        }
        reached << nameOf(focused);
        // Only widgets inside the scroll area can be out of sight; the toolbar and the bottom bar
        // lie outside it and are skipped.
        if (scrollArea->widget()->isAncestorOf(focused)) {
            const QRect shownPart = scrollArea->viewport()->rect();
            // The widget's rectangle in the viewport's coordinates. It has to lie wholly inside,
            // so a field that is cut off at an edge fails too.
            const QRect place(focused->mapTo(scrollArea->viewport(), QPoint(0, 0)), focused->size());
            EXPECT_TRUE(shownPart.contains(place)) << reached.last().toStdString() << " is scrolled into view";
        }
    }
    EXPECT_EQ(reached, (QStringList{"Tags", "Modified", "Accessed", "Copy from...", "Last backup", "Hide extension",
                                    "Invisible", "Item", "Close", "Reveal", "Open", "Finder Info", "Copy", "Move",
                                    "Move to Trash", "Rename", "Open in List", "Copy Attribute"}));

    // One step back from the first field must land on the last stop, which shows that the chain is
    // also closed in the other direction.
    QTest::keyClick(nameField, Qt::Key_Backtab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), QStringLiteral("Copy Attribute"));

    // Too narrow for the whole toolbar, the items left out are reached through its extension button.
    window->window()->resize(window->window()->minimumSizeHint().width(), 360);
    QCoreApplication::processEvents();
    nameField->setFocus();
    QStringList narrow;
    // Goes backwards this time, so the end of the toolbar is met first. The loop also ends if the
    // focus is lost, as a key press needs a widget to go to.
    for (int step = 0; step < 40 && QApplication::focusWidget(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        if (QApplication::focusWidget() == nameField) {
            break;
        }
        narrow << nameOf(QApplication::focusWidget());
    }
    EXPECT_FALSE(narrow.contains(QStringLiteral("Copy Attribute"))) << "not shown at this width";
    EXPECT_TRUE(narrow.contains(QStringLiteral("More Items"))) << narrow.join(QStringLiteral(", ")).toStdString();
}

TEST_F(InfoWindowKeyboardTest, EscapeClosesAtOnceWithoutEditsAndAsksWhileEditsArePending) {
    InfoWindow* window = openActive({pathOf(file("plain"))});
    ASSERT_NE(window, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(delegate.reactor->currentState().activeWindows.empty());
    // Delivers the pending deletion of the closed window now, so that it is gone before the next
    // one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Escape and closing the window as Ctrl+W does ask alike.
    struct Case {
        QString answer;
        bool byEscape;
        bool staysOpen;
        bool renamed;
    };
    int run = 0;
    // The values are the answer, whether Escape is used, whether the window stays and whether the
    // file is renamed. The first case presses Escape and answers Cancel: the window stays and the
    // file keeps its name. In the last, the window is closed and the answer is Apply: it goes away
    // and the typed name is on disk.
    for (const Case& c :
         {Case{QStringLiteral("Cancel"), true, true, false},
          Case{QStringLiteral("Don\u2019t Apply"), true, false, false},
          Case{QStringLiteral("Cancel"), false, true, false}, Case{QStringLiteral("Apply"), false, false, true}}) {
        const QString name = QStringLiteral("item-%1").arg(run);
        // The counter goes up only here, so the first run uses item-0 and typed-0. Names of their
        // own keep the runs apart in the shared folder, where the last one leaves a typed-3 that
        // the others must not find.
        const QString typed = QStringLiteral("typed-%1").arg(run++);
        InfoWindow* edited = openActive({pathOf(file(name))});
        ASSERT_NE(edited, nullptr) << run;
        auto* nameField = control<QLineEdit>(edited, "nameField");
        nameField->selectAll();
        QTest::keyClicks(nameField, typed);
        // Takes the focus off the field, so the typing is finished when the pending name is
        // checked.
        QTest::keyClick(nameField, Qt::Key_Tab);
        ASSERT_EQ(changesOf(edited).count(EditableField::name), 1u);

        // Has to be in place before the key press or the close below, since either of them brings
        // up the alert.
        AlertAnswerer answerer(c.answer);
        if (c.byEscape) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            edited->window()->close();
        }
        ASSERT_TRUE(answerer.waitUntilAnswered()) << c.answer.toStdString();
        // The alert names the item as it is on disk, item-0 in the first run, and not by the name
        // just typed.
        EXPECT_EQ(answerer.seen().text,
                  QStringLiteral("Do you want to apply the changes you made to \u201C%1\u201D?").arg(name));
        QCoreApplication::processEvents();
        EXPECT_EQ(!delegate.reactor->currentState().activeWindows.empty(), c.staysOpen) << c.answer.toStdString();
        // Looks at the disk and not at the window: the typed name may exist there only after
        // Apply.
        EXPECT_EQ(QFileInfo::exists(QDir(folder).filePath(typed)), c.renamed) << c.answer.toStdString();
        if (c.staysOpen) {
            EXPECT_TRUE(edited->window()->isVisible());
            EXPECT_EQ(changesOf(edited).count(EditableField::name), 1u) << "the typed name is kept";
            // Drops the edit that Cancel kept, so that the close which follows does not ask again.
            edited->core()->send(StateReset());
            edited->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(InfoWindowKeyboardTest, ReturnPressesTheFocusedButtonOfTheBottomBarAndOfTheToolbar) {
    InfoWindow* window = openActive({pathOf(file("item"))});
    ASSERT_NE(window, nullptr);
    // Gives the revert button something to undo; the empty changes after Return then show that it
    // was pressed.
    window->core()->send(FieldUpdated(EditableField::invisible, FieldValue(true)));
    auto* revert = control<QPushButton>(window, "revertButton");
    revert->setFocus();
    QTest::keyClick(revert, Qt::Key_Return);
    EXPECT_TRUE(changesOf(window).empty());

    // A plain toolbar button runs its command; its command is held back here, only the press is seen.
    QAction* reveal = toolbarItem(window, "revealItem");
    QObject::disconnect(reveal, &QAction::triggered, window->toolbar(), nullptr);
    int revealed = 0;
    QObject::connect(reveal, &QAction::triggered, [&revealed] { ++revealed; });
    QToolButton* revealButton = toolButton(window, "revealItem");
    revealButton->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), revealButton);
    QTest::keyClick(revealButton, Qt::Key_Return);
    QTest::keyClick(revealButton, Qt::Key_Space);
    // One press for Return and one for Space.
    EXPECT_EQ(revealed, 2);

    for (const char* name : {"openInListItem", "copyAttributeItem"}) {
        QToolButton* button = toolButton(window, name);
        button->setFocus();
        // Return is sent from within opensMenu, since the open menu may hold up the key press
        // until something closes it.
        EXPECT_TRUE(opensMenu(button->menu(), [button] { QTest::keyClick(button, Qt::Key_Return); })) << name;
    }
}

TEST_F(InfoWindowKeyboardTest, EveryMenuTitleOpensByAnAltLetterOfItsOwn) {
    MainMenu menus{&delegate};
    delegate.setMainMenu(&menus);
    InfoWindow* window = openActive({pathOf(file("item"))});
    ASSERT_NE(window, nullptr);
    auto* bar = window->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::qWait(50);
    QSet<QChar> letters;
    for (QAction* title : bar->actions()) {
        // A hidden title cannot be reached by its letter, so it needs none and takes none from the
        // others.
        if (!title->isVisible()) {
            continue;
        }
        // For a title such as "&File" this is Alt+F; for one without a marked letter it is empty.
        // The assertion also makes sure that there is an ampersand for the search below.
        const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
        ASSERT_FALSE(mnemonic.isEmpty()) << title->text().toStdString();
        // The letter after the ampersand: in "&File" that is found at 0, so the character at 1 is
        // taken. In lower case, F and f count as the same letter.
        const QChar letter = title->text().at(title->text().indexOf(QLatin1Char('&')) + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << title->text().toStdString();
        letters.insert(letter);
        QMenu* menu = title->menu();
        EXPECT_TRUE(opensMenu(menu, [&] { QTest::keySequence(window->window(), mnemonic); }))
            << title->text().toStdString();
    }
    // Keeps the test from passing on a bar with hardly any visible titles, where the loop would
    // have checked next to nothing.
    EXPECT_GE(letters.size(), 3);
    // `menus` is a local and dies at the end of this body, before the framework calls TearDown.
    // The call here comes while it still exists, and the delegate's pointer to it is cleared
    // afterwards. TearDown therefore runs twice in this test and has to bear that.
    TearDown();
    delegate.setMainMenu(nullptr);
}

TEST_F(InfoWindowKeyboardTest, TheMenuButtonsOpenTheirMenusThroughTheAccessibilityTree) {
    InfoWindow* window = openActive({pathOf(file("item"))});
    ASSERT_NE(window, nullptr);
    for (const auto& [name, menu] : {std::pair{"openInListItem", window->toolbar()->openInListMenu()},
                                     std::pair{"copyAttributeItem", window->toolbar()->copyAttributeMenu()}}) {
        QToolButton* button = toolButton(window, name);
        // opensMenu watches the menu it is given, so that must be the very one the button opens.
        ASSERT_EQ(button->menu(), menu);
        EXPECT_EQ(accessible(button)->role(), QAccessible::ButtonMenu);
        // A screen reader may ask for the menu or simply press the button; both have to open it.
        for (const QString& action :
             {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()}) {
            EXPECT_TRUE(opensMenu(menu, [&] { doAction(button, action); })) << name << " " << action.toStdString();
        }
    }
}

TEST_F(InfoWindowKeyboardTest, CheckBoxesAndPopUpsActThroughTheAccessibilityTreeAsByTheMouse) {
    InfoWindow* window = openActive({pathOf(file("first")), pathOf(file("second"))});
    ASSERT_NE(window, nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    for (const auto& [name, field] : {std::pair{"extensionHiddenCheckbox", EditableField::hiddenExtension},
                                      std::pair{"invisibleCheckbox", EditableField::invisible}}) {
        auto* checkbox = control<QCheckBox>(window, name);
        doAction(checkbox, toggle);
        EXPECT_TRUE(checkbox->isChecked()) << name;
        EXPECT_EQ(changesOf(window).count(field), 1u) << name;
        // The second toggle returns to the value on disk, so the change has to disappear and not
        // stay behind as false.
        doAction(checkbox, toggle);
        EXPECT_FALSE(checkbox->isChecked()) << name;
        EXPECT_EQ(changesOf(window).count(field), 0u) << name << ": back as on disk";
    }
    // The facts stay as the disk has them, whatever the tree is asked.
    for (const char* name : {"aliasCheckbox", "packageCheckbox", "customIconCheckbox"}) {
        auto* checkbox = control<QCheckBox>(window, name);
        QAccessibleInterface* interface = accessible(checkbox);
        EXPECT_TRUE(interface->state().readOnly) << name;
        // Called directly and not through doAction, which would fail if a read-only box does not
        // offer the action. Here it is asked for regardless and must have no effect.
        interface->actionInterface()->doAction(toggle);
        EXPECT_FALSE(checkbox->isChecked()) << name;
        EXPECT_EQ(checkbox->focusPolicy(), Qt::NoFocus) << name;
    }
    EXPECT_TRUE(changesOf(window).empty());

    // A pop-up opened by the tree takes its choice from the open list, as one opened by the mouse.
    for (const auto& [name, field] :
         {std::pair{"modifiedField", EditableField::modified}, std::pair{"accessedField", EditableField::accessed}}) {
        auto* popup = control<QComboBox>(window, name);
        doAction(popup, QAccessibleActionInterface::showMenuAction());
        ASSERT_TRUE(popup->view()->isVisible()) << name;
        // The keys go to the open list, not to the closed box: Down moves to the next row and
        // Return chooses it.
        QTest::keyClick(popup->view(), Qt::Key_Down);
        QTest::keyClick(popup->view(), Qt::Key_Return);
        EXPECT_EQ(changesOf(window).count(field), 1u) << name << ": Now, chosen from the list";
        // Clears the choice, so the next pop-up, and the picker after the loop, start without a
        // pending change.
        window->core()->send(StateReset());
    }

    auto* picker = control<QComboBox>(window, "filePicker");
    doAction(picker, QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(picker->view()->isVisible());
    // The first item is displayed, row 0, so one Down and Return choose row 1 and `displayed`
    // becomes 1.
    QTest::keyClick(picker->view(), Qt::Key_Down);
    QTest::keyClick(picker->view(), Qt::Key_Return);
    EXPECT_EQ(window->core()->currentState().displayed, 1);
}

TEST_F(InfoWindowKeyboardTest, AClosedPopUpChoosesNothingByArrowsLettersOrTheWheel) {
    // Two items are opened so that the file picker has a second row it could wrongly move to.
    InfoWindow* window = openActive({pathOf(file("first")), pathOf(file("second"))});
    ASSERT_NE(window, nullptr);
    for (const char* name : {"modifiedField", "accessedField", "filePicker"}) {
        auto* popup = control<QComboBox>(window, name);
        popup->setFocus();
        for (const Qt::Key key :
             {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right, Qt::Key_N, Qt::Key_S}) {
            QTest::keyClick(popup, key);
        }
        // An angle of -120 is one notch of an ordinary wheel, turned downwards. The event is sent
        // straight to the pop-up, so it has been handled by the time the checks run.
        QWheelEvent wheel(QPointF(5, 5), popup->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(popup, &wheel);
        EXPECT_EQ(popup->currentIndex(), 0) << name;
        EXPECT_TRUE(changesOf(window).empty()) << name;
        EXPECT_EQ(window->core()->currentState().displayed, 0) << name;

        // Alt+Down is the way in from the keyboard: it may open the list, while the plain keys
        // above must do nothing.
        QTest::keyClick(popup, Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(popup->view()->isVisible()) << name << " opens its list";
        // An open list would take the keys meant for the next pop-up.
        popup->hidePopup();
    }
}

TEST_F(InfoWindowKeyboardTest, EveryFieldAndPopUpIsNamedByItsLabel) {
    InfoWindow* window = openActive({pathOf(file("first")), pathOf(file("second"))});
    ASSERT_NE(window, nullptr);
    const std::pair<const char*, const char*> named[] = {{"nameField", "Name"},
                                                         {"tagTokenField", "Tags"},
                                                         {"createdField", "Created"},
                                                         {"modifiedField", "Modified"},
                                                         {"accessedField", "Accessed"},
                                                         {"typeCodeField", "Type"},
                                                         {"creatorCodeField", "Creator"},
                                                         {"backupDatePopup", "Last backup"},
                                                         {"ownerPopup", "Owner"},
                                                         {"groupPopup", "Group"},
                                                         {"ownerPermissionsPopup", "Owner access"},
                                                         {"groupPermissionsPopup", "Group access"},
                                                         {"globalPermissionsPopup", "Everyone"},
                                                         {"filePicker", "Item"}};
    for (const auto& [objectName, name] : named) {
        QWidget* widget = control<QWidget>(window, objectName);
        EXPECT_EQ(nameOf(widget), QString::fromUtf8(name)) << objectName;
        // A widget with a focus proxy passes the focus on, and a screen reader then reads the
        // proxy. The name has to be on both.
        if (widget->focusProxy()) {
            EXPECT_EQ(nameOf(widget->focusProxy()), QString::fromUtf8(name)) << objectName << " as focused";
        }
        // A pop-up needs its value as well as its name, or a screen reader could say what it is
        // for but not what is chosen.
        if (auto* popup = qobject_cast<QComboBox*>(widget)) {
            EXPECT_EQ(accessible(popup)->text(QAccessible::Value), popup->currentText()) << objectName;
        }
    }
}

TEST_F(InfoWindowKeyboardTest, AFailedApplyIsAnnouncedAndTakesTheFocus) {
    // Takes the name that the item is about to be given, which makes the Apply fail.
    file("taken");
    InfoWindow* window = openActive({pathOf(file("item"))});
    ASSERT_NE(window, nullptr);
    window->core()->send(FieldUpdated(EditableField::name, QStringLiteral("taken")));
    control<QPushButton>(window, "applyButton")->click();

    auto* failure = control<QLabel>(window, "applyFailureLabel");
    // Only the opening words are compared; the reason that follows them is left open.
    EXPECT_TRUE(failure->text().startsWith(QStringLiteral("The changes were not applied:")));
    // Focused, a screen reader reads it out.
    EXPECT_EQ(QApplication::focusWidget(), failure);
    EXPECT_EQ(nameOf(failure), failure->text());

    // A redraw with the same failure leaves the focus where the user has moved it since.
    auto* nameField = control<QLineEdit>(window, "nameField");
    nameField->setFocus();
    // Causes a redraw while the failure is still shown. Taking the focus again here would pull the
    // user out of the field being typed in.
    window->core()->send(InterfaceInvalidated());
    EXPECT_EQ(QApplication::focusWidget(), nameField);
}

TEST_F(InfoWindowKeyboardTest, ANameAppliedHereIsAnnouncedToEveryWindow) {
    const Path item = pathOf(file("party.jpg"));
    InfoWindow* window = openActive({item});
    ASSERT_NE(window, nullptr);
    std::vector<PathRenames> announced;
    // Listens to the events of the whole application, not just those of this window. The listener
    // writes to the local `announced`, so it is detached before the test ends.
    const auto detach = delegate.reactor->attach([&announced](const Event& event, const GlobalState&) {
        if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
            announced.push_back(renamed->renames);
        }
    });
    window->core()->send(FieldUpdated(EditableField::name, QStringLiteral("fête.jpg")));
    control<QPushButton>(window, "applyButton")->click();
    detach();

    const Path renamed = pathOf(QDir(folder).filePath(QStringLiteral("fête.jpg")));
    // One Apply has to give a single event, holding one pair of the old and the new path.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.front(), (PathRenames{{item, renamed}}));
    // The window itself has to follow the rename, or it would go on pointing at a path that no
    // longer exists.
    EXPECT_EQ(window->core()->currentState().paths, std::vector<Path>{renamed});
}

} // namespace
} // namespace tarrowin::testing
