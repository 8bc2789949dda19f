/*
 * Drives the sheet that records a key binding by sending it scripted key events and comparing the
 * text it shows and the keys it hands back. A script is a list of steps that run plays in order
 * against whichever widget has the focus. The fixture opens a preferences window with the sheet on
 * it and records each callback; tests that need several sheets call SetUp again and clear the
 * record between cases. Releases take effect after a short pause, so scripts wait before checking
 * their result.
 */
#include "PreferencesWindow/DropKeyBindingSheet.h"
#include "PreferencesFixture.h"

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <variant>

using namespace tarrowin;
using namespace tarrowin::testing;

namespace {

// One thing the user does: a key goes down or up with the modifiers X reports for it (those held before the
// event), or time passes.
struct Press {
    Qt::Key key;
    // The event's own key is not included: pressing Control reports nothing, pressing K while it
    // is held reports Control, and releasing Control still reports Control.
    Qt::KeyboardModifiers before = Qt::NoModifier;
    // UTF-8 text the event carries, which may be a control character or a letter changed by a
    // modifier.
    const char* text = "";
};
struct Release {
    Qt::Key key;
    Qt::KeyboardModifiers before = Qt::NoModifier;
    const char* text = "";
};
struct Wait {
    int milliseconds;
};
// The sheet shows this text at that point.
struct Shows {
    const char* text;
};
using Step = std::variant<Press, Release, Wait, Shows>;

// Holds the sheet and its window in guarded pointers, which become null once the objects are
// deleted. That is how the tests see that a closed sheet is really gone.
class DropKeyBindingSheetTest : public PreferencesFixture {
protected:
    // Runs before each test, and again wherever a test needs a fresh sheet; the members then refer
    // to the new window and sheet. It does not clear handedBack or calls, so a loop has to do that
    // itself.
    void SetUp() override {
        parent = openWindow();
        sheet = new DropKeyBindingSheet();
        sheet->setCallback([this](const DropKeys& keys) {
            handedBack = keys;
            ++calls;
        });
        sheet->beginSheet(parent->window());
        sheetWindow = sheet->window();
        // Keys go to the focused widget, so the sheet has to be on screen before the first step.
        ASSERT_TRUE(waitFor([this] { return sheetWindow && sheetWindow->isVisible(); }));
    }

    // Falls back to the window when nothing in it has the focus. The sheet's window must still
    // exist.
    QWidget* target() const {
        QWidget* focus = sheetWindow->focusWidget();
        return focus ? focus : sheetWindow.data();
    }

    // Plays the steps in order and looks up the target anew for each key, because a step such as
    // Tab can move the focus. A text check is skipped once the sheet is gone, so the end of a
    // sheet has to be checked separately.
    void run(const std::vector<Step>& steps, const std::string& what) {
        for (const auto& step : steps) {
            if (const auto* press = std::get_if<Press>(&step)) {
                QTest::simulateEvent(target(), true, press->key, press->before, QString::fromUtf8(press->text), false);
            } else if (const auto* release = std::get_if<Release>(&step)) {
                QTest::simulateEvent(target(), false, release->key, release->before, QString::fromUtf8(release->text),
                                     false);
            } else if (const auto* wait = std::get_if<Wait>(&step)) {
                letEventsRun(wait->milliseconds);
            } else if (sheet) {
                EXPECT_EQ(sheet->combination()->text(), QString::fromUtf8(std::get<Shows>(step).text)) << what;
            }
        }
    }

    PreferencesController* parent = nullptr;
    QPointer<DropKeyBindingSheet> sheet;
    QPointer<QDialog> sheetWindow;
    // Empty until the callback runs, which sets "nothing was handed back" apart from a binding
    // without keys.
    std::optional<DropKeys> handedBack;
    int calls = 0;
};

constexpr auto ctrl = Qt::ControlModifier;
constexpr auto alt = Qt::AltModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto meta = Qt::MetaModifier;

// A null pointer means a binding with no character at all, which is not the same as an empty
// string.
DropKeys keys(const char* characters, ModifierKeys modifiers) {
    return DropKeys{characters ? std::optional<QString>(QString::fromUtf8(characters)) : std::nullopt, modifiers};
}

} // namespace

TEST_F(DropKeyBindingSheetTest, ShowsTheHeldKeysAndHandsBackWhatWasShown) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        DropKeys saved;
    };
    // Ctrl shows as command, Alt as option and Super as control. The letter follows the key and
    // not its text: Ctrl+K carries "\x0b" yet shows K, and Alt+E carries "é" yet shows E. Letting
    // go of one of several modifiers drops it after the pause, so ⌘⇧ becomes ⌘, but letting go of
    // the last one keeps what was shown. A new modifier during the pause replaces the display at
    // once, and the pending release must not change it afterwards.
    const Case cases[] = {
        {"A then B",
         {Press{Qt::Key_A, {}, "a"}, Release{Qt::Key_A}, Press{Qt::Key_B, {}, "b"}, Shows{"B"}},
         keys("B", ModifierKeys::none)},
        {"command held with K, then let go",
         {Press{Qt::Key_Control}, Shows{"⌘"}, Press{Qt::Key_K, ctrl, "\x0b"}, Shows{"⌘ K"}, Release{Qt::Key_K, ctrl},
          Release{Qt::Key_Control, ctrl}, Wait{80}, Shows{"⌘ K"}},
         keys("K", ModifierKeys::command)},
        {"command and shift, then shift let go",
         {Press{Qt::Key_Control}, Press{Qt::Key_Shift, ctrl}, Shows{"⌘⇧"}, Release{Qt::Key_Shift, ctrl | shift},
          Shows{"⌘⇧"}, Wait{80}, Shows{"⌘"}},
         keys(nullptr, ModifierKeys::command)},
        {"the space bar", {Press{Qt::Key_Space, {}, " "}, Shows{"space"}}, keys(" ", ModifierKeys::none)},
        {"a key that is no letter empties the letters",
         {Press{Qt::Key_A, {}, "a"}, Press{Qt::Key_Alt}, Press{Qt::Key_Minus, alt, "-"}, Shows{"⌥"}},
         keys(nullptr, ModifierKeys::option)},
        {"Return and an arrow are taken and show nothing",
         {Press{Qt::Key_Return, {}, "\r"}, Shows{""}, Press{Qt::Key_Left}, Shows{""}},
         keys(nullptr, ModifierKeys::none)},
        {"option with E shows the letter without the option",
         {Press{Qt::Key_Alt}, Press{Qt::Key_E, alt, "\xc3\xa9"}, Shows{"⌥ E"}},
         keys("E", ModifierKeys::option)},
        {"control is the Super key",
         {Press{Qt::Key_Super_L}, Press{Qt::Key_R, meta, "r"}, Shows{"⌃ R"}},
         keys("R", ModifierKeys::control)},
        {"a modifier pressed during the pause cancels the release",
         {Press{Qt::Key_Control}, Press{Qt::Key_Shift, ctrl}, Release{Qt::Key_Shift, ctrl | shift},
          Press{Qt::Key_Alt, ctrl}, Shows{"⌥⌘"}, Wait{80}, Shows{"⌥⌘"}},
         keys(nullptr, ModifierKeys({ModifierKeys::command, ModifierKeys::option}))},
        {"AltGr is no modifier of its own and leaves the letter",
         {Press{Qt::Key_Q, {}, "q"}, Press{Qt::Key_AltGr}, Release{Qt::Key_AltGr}, Wait{80}, Shows{"Q"}},
         keys("Q", ModifierKeys::none)},
        {"Save before any key", {Shows{""}}, keys(nullptr, ModifierKeys::none)},
    };
    for (const auto& entry : cases) {
        SetUp();
        run(entry.steps, entry.what);
        // Clicks the real button, so the way from the button to the callback is covered too.
        sheet->window()->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        EXPECT_EQ(calls, 1) << entry.what;
        // Fails as well when nothing was handed back, since an empty optional equals no binding.
        EXPECT_EQ(handedBack, entry.saved) << entry.what;
        // Deletion may come after the click returns, so this waits until both the window and the
        // sheet are gone.
        EXPECT_TRUE(waitFor([this] { return sheetWindow.isNull() && sheet.isNull(); })) << "the closed sheet went";
        handedBack.reset();
        calls = 0;
        parent->close();
    }
}

// Without caps lock, letting go of the only modifier keeps it in the binding, as in the "command
// held with K" case. With the lock bit in the event's state the modifier is cleared instead, and ⌘
// K becomes K.
TEST_F(DropKeyBindingSheetTest, WithCapsLockOnReleasingTheOtherModifiersClearsThem) {
    // X reports caps lock in the event's state; the toolkit has no modifier for it.
    constexpr quint32 xLockMask = 1U << 1;
    run({Press{Qt::Key_Control}, Press{Qt::Key_K, ctrl, "k"}, Shows{"⌘ K"}}, "caps lock");
    // Built by hand because the steps of run cannot carry native modifiers, and the lock bit is
    // found only there.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, ctrl, 0, 0, xLockMask);
    QApplication::sendEvent(target(), &release);
    letEventsRun(80);
    EXPECT_EQ(sheet->combination()->text(), QStringLiteral("K"));
    sheet->save();
    EXPECT_EQ(handedBack, keys("K", ModifierKeys::none));
}

TEST_F(DropKeyBindingSheetTest, TabAndEscapeKeepTheirMeaningAndCancelHandsBackNothing) {
    auto* save = sheet->window()->findChild<QPushButton*>(QStringLiteral("saveButton"));
    auto* cancel = sheet->window()->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    // With the focus on Cancel, G still has to land in the binding, while Tab has to move on to
    // Save.
    cancel->setFocus();
    run({Press{Qt::Key_G, {}, "g"}, Shows{"G"}, Press{Qt::Key_Tab, {}, "\t"}}, "tab");
    EXPECT_EQ(sheetWindow->focusWidget(), save) << "Tab moved the focus";
    run({Shows{"G"}, Press{Qt::Key_Escape, {}, "\x1b"}}, "escape");
    // Escape must end the sheet without the callback, just as the Cancel button does below.
    EXPECT_TRUE(waitFor([this] { return sheetWindow.isNull(); })) << "Escape closed the sheet";
    EXPECT_EQ(calls, 0);

    SetUp();
    sheet->window()->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    EXPECT_TRUE(waitFor([this] { return sheetWindow.isNull(); }));
    EXPECT_EQ(calls, 0);
}

TEST_F(DropKeyBindingSheetTest, TheKeysItTakesReachNoShortcutAndOtherWindowsKeepTheirs) {
    int triggered = 0;
    QAction shortcut(QStringLiteral("Everywhere"));
    shortcut.setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    // This context lets the shortcut fire from any window of the application, so the sheet has to
    // hold Ctrl+K back itself.
    shortcut.setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(&shortcut, &QAction::triggered, [&triggered] { ++triggered; });
    parent->window()->addAction(&shortcut);
    ASSERT_EQ(sheetWindow->focusWidget(), sheet->combination()) << "the keys field has the keys from the start";

    // Each of these would do something elsewhere: Ctrl+K triggers the action, and Space or Return
    // could press a button. In the keys field they are only input, and the last one, Ctrl+Alt+S,
    // remains as the binding checked at the end.
    run({Press{Qt::Key_Control}, Press{Qt::Key_K, ctrl, "\x0b"}, Release{Qt::Key_K, ctrl},
         Press{Qt::Key_Space, ctrl, " "}, Release{Qt::Key_Space, ctrl, " "}, Press{Qt::Key_Return, ctrl, "\r"},
         Press{Qt::Key_S, ctrl | alt, "s"}},
        "shortcuts");
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(calls, 0) << "neither Space nor Return in the keys field saved";
    EXPECT_TRUE(sheetWindow && sheetWindow->isVisible());

    QLineEdit elsewhere;
    elsewhere.show();
    QTest::keyClicks(&elsewhere, QStringLiteral("typed"));
    EXPECT_EQ(elsewhere.text(), QStringLiteral("typed")) << "typing in another window is untouched";
    // Also shows that the letters typed in the other window did not leak into the binding.
    EXPECT_EQ(sheet->combination()->text(), QStringLiteral("⌥⌘ S"));
    parent->window()->removeAction(&shortcut);
}

TEST_F(DropKeyBindingSheetTest, TabReachesTheButtonsAndReturnOrSpaceOnOnePressesIt) {
    struct Case {
        const char* what;
        // Presses of Tab from the keys field: one reaches Cancel, two reach Save.
        int tabs;
        Qt::Key key;
        const char* text;
        bool saved;
    };
    const Case cases[] = {
        {"Return on Save", 2, Qt::Key_Return, "\r", true}, {"Space on Save", 2, Qt::Key_Space, " ", true},
        {"Enter on Save", 2, Qt::Key_Enter, "\r", true},   {"Return on Cancel", 1, Qt::Key_Return, "\r", false},
        {"Space on Cancel", 1, Qt::Key_Space, " ", false},
    };
    for (const auto& entry : cases) {
        SetUp();
        // Control, option and I: control with I is also a tab character, and still only a key of the binding.
        run({Press{Qt::Key_Control}, Press{Qt::Key_Alt, ctrl}, Press{Qt::Key_I, ctrl | alt, "\t"}, Shows{"⌥⌘ I"},
             Release{Qt::Key_I, ctrl | alt, "\t"}, Release{Qt::Key_Alt, ctrl | alt}, Release{Qt::Key_Control, ctrl},
             Wait{80}},
            entry.what);
        EXPECT_EQ(sheetWindow->focusWidget(), sheet->combination()) << entry.what << ": control and I moved nothing";
        for (int tab = 0; tab < entry.tabs; ++tab) {
            run({Press{Qt::Key_Tab, {}, "\t"}}, entry.what);
        }
        const char* focused = entry.tabs == 1 ? "cancelButton" : "saveButton";
        ASSERT_EQ(sheetWindow->focusWidget(), sheetWindow->findChild<QPushButton*>(QString::fromLatin1(focused)))
            << entry.what;
        // Both halves are sent because a button reacts to Space when the key comes up, not when it
        // goes down.
        run({Press{entry.key, {}, entry.text}, Release{entry.key, {}, entry.text}}, entry.what);
        EXPECT_TRUE(waitFor([this] { return sheetWindow.isNull(); })) << entry.what << ": the button ended the sheet";
        // Cancel must leave the count at 0, so only the Save cases have a binding to compare.
        EXPECT_EQ(calls, entry.saved ? 1 : 0) << entry.what;
        if (entry.saved) {
            EXPECT_EQ(handedBack, keys("I", ModifierKeys({ModifierKeys::command, ModifierKeys::option}))) << entry.what;
        }
        handedBack.reset();
        calls = 0;
        parent->close();
    }
}

// Screen readers need the label as the field's name and the current combination as its value,
// which has to follow the keys just pressed.
TEST_F(DropKeyBindingSheetTest, TheCombinationAndButtonsAreInTheAccessibilityTree) {
    run({Press{Qt::Key_Alt}, Press{Qt::Key_X, alt, "x"}}, "accessible");
    auto* field = QAccessible::queryAccessibleInterface(sheet->combination());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Keys:"));
    EXPECT_EQ(field->text(QAccessible::Value), QStringLiteral("⌥ X"));
    for (const char* name : {"saveButton", "cancelButton"}) {
        auto* button = sheet->window()->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), button->text());
    }
}
