/*
 * Sends real key events through an X server to the key-capture sheet and follows the result into
 * the settings file. The fixture swaps its scratch settings for the file named in the environment,
 * or skips the test. The test first needs the window, and then the sheet, to be active, because
 * xdotool types into whatever has the focus. Keys left down by one case stay down for the next, so
 * the order of the cases matters.
 */
#include "PreferencesWindow/DropKeyBindingSheet.h"
#include "PreferencesFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace tarrowin;
using namespace tarrowin::testing;

namespace {

// Run by tests/PreferencesWindow/key-capture-under-x.sh on a headless X server, with the settings file the
// application it starts afterwards reads; skipped anywhere else.
class KeyCaptureUnderX11 : public PreferencesFixture {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb") ||
            qEnvironmentVariableIsEmpty("TARROWIN_X11_SETTINGS")) {
            // A skip in SetUp returns from it and keeps the test body from running, so the
            // settings below are replaced on the right platform alone.
            GTEST_SKIP() << "needs an X display and the settings file of key-capture-under-x.sh";
        }
        settings = Settings(JsonCodec::shared(), qEnvironmentVariable("TARROWIN_X11_SETTINGS"));
        // Empty when the variable is unset, which turns screenshot() into a no-op.
        screenshots = qEnvironmentVariable("TARROWIN_X11_SCREENSHOTS");
    }

    // Real key events from the X server, as the user's keyboard makes them.
    static void xdotool(const QStringList& arguments) {
        // A failed assertion here leaves this helper, not the test that called it. execute() waits
        // for xdotool to end, and a negative result means that it did not start or crashed.
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
        letEventsRun(60);
    }

    void screenshot(QWidget* window, const QString& name) const {
        if (!screenshots.isEmpty()) {
            // Renders the widget itself, so other windows on the screen do not appear in the
            // picture.
            window->grab().save(QDir(screenshots).filePath(name + QStringLiteral(".png")));
        }
    }

    QString screenshots;
};

} // namespace

TEST_F(KeyCaptureUnderX11, TheSheetReadsTheKeysTheXServerReportsAndMoveIsSavedAsOptionX) {
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    controller->window()->activateWindow();
    // Activation is granted asynchronously by the window system, so it has to be waited for.
    ASSERT_TRUE(waitFor([controller] { return QApplication::activeWindow() == controller->window(); }));
    screenshot(controller->window(), QStringLiteral("general"));
    for (auto* popup : {ui.startupActionPopup, ui.dropActionPopup}) {
        popup->showPopup();
        letEventsRun(100);
        // The list of a combo box is a top-level window of its own, and a picture of the main
        // window would not contain it.
        screenshot(popup->view()->window(), popup->objectName());
        popup->hidePopup();
    }
    showPane(controller, ui.advancedPage);
    screenshot(controller->window(), QStringLiteral("advanced"));
    showPane(controller, ui.dropKeysPage);
    screenshot(controller->window(), QStringLiteral("dropkeys"));

    ui.moveBindingSetButton->click();
    DropKeyBindingSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Turns null if the dialog is destroyed, which is how the loop below notices a key that ended
    // the sheet.
    QPointer<QDialog> sheetWindow = sheet->window();
    ASSERT_TRUE(waitFor([&sheetWindow] { return QApplication::activeWindow() == sheetWindow; }))
        << "the sheet has the keyboard";

    struct Case {
        QStringList keys;
        const char* shown;
    };
    // Ctrl shows as ⌘ and Super as ⌃. After the second case Ctrl and Shift are still down: letting
    // Shift go drops ⇧ and keeps K, and letting Ctrl go, the last key held, leaves "⌘ K" standing.
    // The next press starts afresh. Return must not press a button of the sheet. Alt and X come
    // last because that combination is the one saved.
    const Case cases[] = {
        {{"keydown", "a", "keyup", "a", "keydown", "b", "keyup", "b"}, "B"},
        {{"keydown", "ctrl", "keydown", "shift", "keydown", "k", "keyup", "k"}, "⌘⇧ K"},
        {{"keyup", "shift"}, "⌘ K"},
        {{"keyup", "ctrl"}, "⌘ K"},
        {{"keydown", "super", "keydown", "e", "keyup", "e", "keyup", "super"}, "⌃ E"},
        {{"keydown", "Return", "keyup", "Return", "keydown", "space", "keyup", "space"}, "space"},
        {{"keydown", "alt", "keydown", "x", "keyup", "x", "keyup", "alt"}, "⌥ X"},
    };
    for (const auto& entry : cases) {
        xdotool(entry.keys);
        letEventsRun(100);
        EXPECT_EQ(sheet->combination()->text(), QString::fromUtf8(entry.shown)) << entry.keys.join(' ').toStdString();
        EXPECT_TRUE(sheetWindow) << "no key ended the sheet";
    }
    screenshot(sheetWindow, QStringLiteral("sheet"));
    sheetWindow->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(ui.moveBinding->text(), QStringLiteral("⌥ X"));
    ui.saveButton->click();
    EXPECT_EQ(settings.string(QStringLiteral("{2}x")), QStringLiteral("move"));
}
