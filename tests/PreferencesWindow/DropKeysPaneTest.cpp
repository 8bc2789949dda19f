/*
 * Checks drop-key bindings along their whole way: how a binding reads as text, how stored pairs
 * fill the fields of the pane, what a save writes and what a later drop makes of it. A save leaves
 * two traces in the settings file: an array under "dropkeys", which the pane loads again, and one
 * setting per combination, such as "{2}x" with the value "move", which the drop launch looks up.
 * The tests put bindings into the fields directly or through the key-capture sheet, save, and read
 * the traces back. The table-driven tests that store settings remove the file before a case, so
 * that nothing from the case before shows in it.
 */
#include "PreferencesWindow/DropKeyField.h"
#include "PreferencesWindow/DropKeyFormatter.h"
#include "PreferencesWindow/DropKeysPreferenceController.h"
#include "PreferencesFixture.h"
#include "Helpers/LogCapture.h"
#include "Shell/HeldKeyboard.h"
#include "Shell/RecordingReporter.h"
#include "Shell/StoredDropKeys.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <X11/keysym.h>

#include <algorithm>

#include <csignal>
#include <sys/resource.h>

using namespace tarrowin;
using namespace tarrowin::testing;

namespace {

const QString dropKeysKey = QStringLiteral("dropkeys");

class DropKeysPaneTest : public PreferencesFixture {
protected:
    // The order is info, list, rename, move, copy, so the fields as made read I, L, R, M, C. The
    // expected lists in the tests depend on it.
    static QStringList shown(const PreferencesControls& ui) {
        return {ui.getInfoBinding->text(), ui.viewInListBinding->text(), ui.renameBinding->text(),
                ui.moveBinding->text(), ui.copyBinding->text()};
    }

    // The stored pairs, in a fixed order: the stored order is not part of the form.
    std::vector<StoredDropKeys::Pair> storedPairs() const {
        // An absent setting and a stored empty array both come back as no pairs. A test that has
        // to tell them apart asks settings.data itself.
        const auto data = settings.data(dropKeysKey);
        if (!data) {
            return {};
        }
        auto pairs = StoredDropKeys::decode(*data).pairs;
        // Expected lists have to follow the same order, for example list before move.
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.action < b.action; });
        return pairs;
    }

    // The per-combination settings the drop launch reads.
    QMap<QString, QString> launchBindings() const {
        QMap<QString, QString> bindings;
        // Reads the file by its path and not through the settings object. A test that gives
        // settings another file can therefore not use this helper for it.
        const QSettings file(settingsFile, QSettings::IniFormat);
        for (const QString& key : file.allKeys()) {
            // A combination is named by its modifier number in braces and then its characters in
            // lower case: command and K is "{1}k". The brace keeps "dropkeys" and the settings of
            // the other panes out of the result.
            if (key.startsWith(QLatin1Char('{'))) {
                bindings.insert(key, file.value(key).toString());
            }
        }
        return bindings;
    }
};

// While it lives, no file of the process may grow past the size given: a write that would fails part way, as
// on a disk that has just filled up.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
        // code under test can handle, so this has to come before the limit is set.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // Lowers the soft limit alone. The hard limit stays where it was, which lets the
        // destructor raise the soft one again without special rights.
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        // The limit goes back first, while the signal is still ignored, so no write can meet the
        // low limit with the default signal action in place.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would put the saved limit and signal handler back a second time, perhaps in the
    // middle of another limit's life.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

// A file that cannot be opened gives an empty array, which compares equal to the contents of an
// empty file.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A null pointer means no characters, which is not the same as "", and std::nullopt means no
// modifiers recorded, which is not the same as 0. Both differences matter below: keys("I",
// std::nullopt) is the built-in key for info, keys("I", 0) is a binding of its own.
DropKeys keys(const char* characters, std::optional<int> modifiers) {
    return DropKeys{characters ? std::optional<QString>(QString::fromUtf8(characters)) : std::nullopt,
                    modifiers ? std::optional<ModifierKeys>(ModifierKeys(*modifiers)) : std::nullopt};
}

} // namespace

TEST(DropKeyFormatter, ShowsTheModifierGlyphsInTheirOrderThenTheCharacters) {
    struct Case {
        std::optional<DropKeys> value;
        std::optional<QString> text;
    };
    // The number is a sum of bits: 3 is 1 for ⌘ plus 2 for ⌥, and 15 shows the four glyphs in
    // their fixed order. A gap follows the glyphs whenever characters are present, even empty
    // ones, so keys("", 1) gives "⌘ " but keys(nullptr, 1) gives "⌘". A space reads as the word,
    // except that the second of two stays a plain space. E with its combining accent counts as one
    // character and gets no plus sign between its parts.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {keys("I", std::nullopt), QStringLiteral("I")},
        {keys("K", 3), QStringLiteral("⌥⌘ K")},
        {keys(nullptr, 1), QStringLiteral("⌘")},
        {keys(nullptr, 15), QStringLiteral("⌥⌃⌘⇧")},
        {keys("AB", std::nullopt), QStringLiteral("A+B")},
        {keys("A B", 0), QStringLiteral("A+space+B")},
        {keys("  ", std::nullopt), QStringLiteral("space+ ")},
        {keys(" ", std::nullopt), QStringLiteral("space")},
        {keys("", 1), QStringLiteral("⌘ ")},
        {keys(nullptr, std::nullopt), QString()},
        {keys("E\xcc\x81", 2), QStringLiteral("⌥ E\u0301")},
    };
    for (const auto& entry : cases) {
        const auto text = DropKeyFormatter::string(entry.value);
        EXPECT_EQ(text, entry.text)
            << (entry.value ? entry.value->description() : QStringLiteral("no binding")).toStdString();
        if (text) {
            // QString() equals an empty string in the comparison above, so nullness needs a check
            // of its own.
            EXPECT_FALSE(text->isNull()) << "a binding gives text, empty or not";
        }
    }
}

TEST_F(DropKeysPaneTest, LoadsTheStoredBindingsPairByPairAndTheBuiltInOnesForTheRest) {
    struct Case {
        const char* what;
        std::optional<QByteArray> stored;
        QStringList shown;
        bool logged;
    };
    const QStringList asMade{"I", "L", "R", "M", "C"};
    // One bad pair does not cost the others. With 1e300 as the modifiers of move, that field keeps
    // M while info still becomes J, and the failure is logged. "group" has no field among the five
    // but is accepted without a log line, unlike "zoom". In the array that ends in a lone "list",
    // the complete rename pair before it still loads.
    const Case cases[] = {
        {"nothing stored", std::nullopt, asMade, false},
        {"an empty array", "[]", asMade, false},
        {"one binding", R"(["copy",{"characters":"K","modifiers":1}])", {"I", "L", "R", "M", "⌘ K"}, false},
        {"a pair for group",
         R"(["group",{"characters":"G"},"list",{"characters":"X","modifiers":2}])",
         {"I", "⌥ X", "R", "M", "C"},
         false},
        {"a name that is no action",
         R"(["zoom",{"characters":"Z"},"move",{"characters":"Q","modifiers":0}])",
         {"I", "L", "R", "Q", "C"},
         true},
        {"a number out of range",
         R"(["move",{"modifiers":1e300},"info",{"characters":"J"}])",
         {"J", "L", "R", "M", "C"},
         true},
        {"a name without keys", R"(["rename",{"characters":"N"},"list"])", {"I", "L", "N", "M", "C"}, true},
        {"not JSON", "dropkeys", asMade, true},
        {"not an array", R"({"copy":{"characters":"K"}})", asMade, true},
    };
    for (const auto& entry : cases) {
        QFile::remove(settingsFile);
        if (entry.stored) {
            ASSERT_TRUE(settings.setData(dropKeysKey, *entry.stored));
        }
        // Has to exist before the window opens, because opening is what loads the bindings and
        // logs the failure.
        LogCapture log;
        auto* controller = openWindow();
        EXPECT_EQ(shown(PreferencesControls(controller)), entry.shown) << entry.what;
        EXPECT_EQ(log.contains(QStringLiteral("failed to load settings: ")), entry.logged) << entry.what;
        controller->close();
    }
}

TEST_F(DropKeysPaneTest, NothingStoredLeavesTheFieldsAsMadeAndRevertChangesNothing) {
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    // The field shows M from the start, yet binding() is empty until something is loaded or set.
    // Text and binding have to be asked separately.
    EXPECT_FALSE(ui.moveBinding->binding()) << "the interface file's letter is no binding";
    ui.moveBinding->setBinding(keys("X", 2));
    // Revert has no stored pair to put back here, so the unsaved ⌥ X stays instead of giving way
    // to M.
    controller->dropKeys()->revertChanges();
    EXPECT_EQ(ui.moveBinding->text(), QStringLiteral("⌥ X"));
}

TEST_F(DropKeysPaneTest, SavesTheBindingsThatDifferAndTheSettingsTheDropLaunchReads) {
    struct Case {
        const char* what;
        std::vector<std::pair<DropAction::Case, DropKeys>> bindings;
        bool useDefaults;
        std::vector<StoredDropKeys::Pair> stored;
        QMap<QString, QString> launch;
    };
    const Case cases[] = {
        {"the fields as made", {}, false, {}, {}},
        {"Use Defaults", {{DropAction::copy, keys("K", 1)}}, true, {}, {}},
        {"the built-in letters",
         {{DropAction::info, keys("I", std::nullopt)}, {DropAction::move, keys("M", std::nullopt)}},
         false,
         {},
         {}},
        {"I captured without modifiers",
         {{DropAction::info, keys("I", 0)}},
         false,
         {{"info", keys("I", 0)}},
         {{"{0}i", "info"}}},
        {"command and K for Copy",
         {{DropAction::copy, keys("K", 1)}},
         false,
         {{"copy", keys("K", 1)}},
         {{"{1}k", "copy"}}},
        {"option and X for Move, control alone for List",
         {{DropAction::move, keys("X", 2)}, {DropAction::list, keys(nullptr, 8)}},
         false,
         {{"list", keys(nullptr, 8)}, {"move", keys("X", 2)}},
         {{"{2}x", "move"}, {"{8}", "list"}}},
        {"the space bar for Rename",
         {{DropAction::rename, keys(" ", 0)}},
         false,
         {{"rename", keys(" ", 0)}},
         {{"{0} ", "rename"}}},
        {"one combination for two actions",
         {{DropAction::copy, keys("Z", 4)}, {DropAction::move, keys("Z", 4)}},
         false,
         {{"copy", keys("Z", 4)}, {"move", keys("Z", 4)}},
         {{"{4}z", "copy"}}},
    };
    for (const auto& entry : cases) {
        QFile::remove(settingsFile);
        auto* controller = openWindow();
        const PreferencesControls ui(controller);
        for (const auto& [action, binding] : entry.bindings) {
            controller->dropKeys()->field(action)->setBinding(binding);
        }
        // Use Defaults acts on the page that shows, so this page has to be in front before the
        // click.
        showPane(controller, ui.dropKeysPage);
        if (entry.useDefaults) {
            ui.useDefaultsButton->click();
            EXPECT_EQ(shown(ui), (QStringList{"I", "L", "R", "M", "C"}));
        }
        ui.saveButton->click();
        // Needed beside the next check, since storedPairs() gives an empty list for an absent
        // setting too.
        EXPECT_EQ(settings.data(dropKeysKey).has_value(), true) << entry.what << ": an empty array is stored too";
        EXPECT_EQ(storedPairs(), entry.stored) << entry.what;
        EXPECT_EQ(launchBindings(), entry.launch) << entry.what;

        auto* reopened = openWindow();
        // Where other actions were stored but not Move, the old field itself still says M, so the
        // second branch serves those cases as well.
        EXPECT_EQ(PreferencesControls(reopened).moveBinding->text(),
                  entry.useDefaults || entry.stored.empty() ? QStringLiteral("M") : ui.moveBinding->text())
            << entry.what;
        reopened->close();
    }
}

TEST_F(DropKeysPaneTest, ASaveTakesBackTheLaunchSettingsItWroteBeforeAndOnlyThose) {
    ASSERT_TRUE(settings.setString(QStringLiteral("{0}q"), QStringLiteral("list")));
    // The first save uses this same combination for Copy and so replaces the value "rename". From
    // then on the setting counts as one the pane wrote: the second save removes it and does not
    // bring "rename" back.
    ASSERT_TRUE(settings.setString(QStringLiteral("{4}y"), QStringLiteral("rename")));
    auto* first = openWindow();
    first->dropKeys()->field(DropAction::move)->setBinding(keys("X", 2));
    first->dropKeys()->field(DropAction::copy)->setBinding(keys("Y", 4));
    ASSERT_FALSE(first->dropKeys()->save());
    first->close();

    // A new window, so what the earlier save wrote has to be recognised without the first
    // controller.
    auto* second = openWindow();
    second->dropKeys()->field(DropAction::move)->setBinding(keys("W", 2));
    // Setting the built-in key is how a test takes a binding back: it no longer differs, so
    // neither a pair nor a launch setting remains for Copy.
    second->dropKeys()->field(DropAction::copy)->setBinding(DropAction(DropAction::copy).defaultKey());
    ASSERT_FALSE(second->dropKeys()->save());
    EXPECT_EQ(launchBindings(), (QMap<QString, QString>{{"{0}q", "list"}, {"{2}w", "move"}}))
        << "what it wrote for Copy and the old Move went; the one written by hand stays";
}

TEST_F(DropKeysPaneTest, ASaveTheFileCannotTakeWholeLeavesTheBindingsAndTheLaunchSettingsAsTheyWere) {
    auto* first = openWindow();
    first->dropKeys()->field(DropAction::move)->setBinding(keys("X", 2));
    ASSERT_FALSE(first->dropKeys()->save());
    first->close();
    // Taken after a good save, so the file already holds one binding that a half-finished write
    // could damage.
    const QByteArray before = contentsOf(settingsFile);
    const auto pairsBefore = storedPairs();
    const auto launchBefore = launchBindings();
    ASSERT_EQ(launchBefore, (QMap<QString, QString>{{"{2}x", "move"}}));

    auto* second = openWindow();
    second->dropKeys()->field(DropAction::move)->setBinding(keys("W", 2));
    second->dropKeys()->field(DropAction::copy)->setBinding(keys("K", 1));
    second->dropKeys()->field(DropAction::list)->setBinding(keys("Q", 4));
    // Declared outside the block so that it outlives the limit, which ends before the file is
    // compared and the save is tried again.
    std::optional<QString> error;
    {
        // Room for a launch setting or two, not for the bindings that go with them.
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 20));
        error = second->dropKeys()->save();
    }
    EXPECT_TRUE(error);
    EXPECT_EQ(contentsOf(settingsFile), before);
    EXPECT_EQ(storedPairs(), pairsBefore);
    EXPECT_EQ(launchBindings(), launchBefore);
    EXPECT_EQ(settings.string(QStringLiteral("{1}k")), std::nullopt) << "nothing unsaved shows in later reads";

    // With room, the same save stores all of it.
    EXPECT_FALSE(second->dropKeys()->save());
    EXPECT_EQ(launchBindings(), (QMap<QString, QString>{{"{1}k", "copy"}, {"{2}w", "move"}, {"{4}q", "list"}}));
    EXPECT_EQ(storedPairs().size(), 3U);
}

TEST_F(DropKeysPaneTest, AFailedWriteIsReportedLoggedAndCounted) {
    auto reporter = RecordingReporter::install();
    auto* controller = openWindow(unwritableSettings());
    controller->dropKeys()->field(DropAction::move)->setBinding(keys("X", 2));
    // Starts after the window has opened, so messages from loading are not in it.
    LogCapture log;
    const auto error = controller->dropKeys()->save();
    ASSERT_TRUE(error);
    // The log lists copy before move, unlike the fields in shown(). Fields that hold no binding
    // appear as nil although they show a letter.
    EXPECT_TRUE(log.contains(QStringLiteral("failed to write dropkeys to settings. settings=[info: nil, list: nil, "
                                            "rename: nil, copy: nil, move: DropKeys(characters: \"X\", modifiers: 2)]"
                                            " error=")));
    const auto events = reporter->events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const auto& event) { return event.first == QStringLiteral("dropkey-save-failure"); }),
              1);
    Reporting::resetForTesting();
}

TEST_F(DropKeysPaneTest, ASetButtonOpensTheSheetAndOnlyItsOwnActionTakesTheKeys) {
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    showPane(controller, ui.dropKeysPage);
    ui.renameBindingSetButton->click();
    auto* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->window()->parentWidget(), controller->window());
    EXPECT_EQ(sheet->window()->windowModality(), Qt::WindowModal);
    // A key pressed without modifiers is captured with the number 0, not with absent modifiers, as
    // the comparison with keys("N", 0) shows.
    QTest::keyClick(sheet->window(), Qt::Key_N);
    sheet->save();
    EXPECT_EQ(ui.renameBinding->text(), QStringLiteral("N"));
    EXPECT_EQ(ui.renameBinding->binding(), keys("N", 0));
    EXPECT_EQ(shown(ui), (QStringList{"I", "L", "N", "M", "C"}));
    // openSheet() returns the first visible sheet it meets, so the old one has to be gone before
    // another is opened.
    EXPECT_TRUE(waitFor([] { return openSheet() == nullptr; }));

    // These tags belong to no field. The sheet opens and takes Q all the same, but saving it
    // changes none of the five texts.
    for (const int tag : {9, -1, 5}) {
        controller->dropKeys()->setBinding(tag, controller->window());
        auto* other = openSheet();
        ASSERT_NE(other, nullptr);
        QTest::keyClick(other->window(), Qt::Key_Q);
        other->save();
        EXPECT_EQ(shown(ui), (QStringList{"I", "L", "N", "M", "C"})) << tag;
        EXPECT_TRUE(waitFor([] { return openSheet() == nullptr; }));
    }
}

TEST_F(DropKeysPaneTest, MoveBoundToOptionXInThePaneIsWhatADropWithAltAndXHeldDoes) {
    // The pane and the launch meet in the real settings file.
    settings = Settings();
    // Removed at the start and again at the end, because this file is shared with whatever else
    // uses the default settings. settingsFile still names the scratch file.
    QFile::remove(settings.filePath());
    auto* controller = openWindow();
    const PreferencesControls ui(controller);
    showPane(controller, ui.dropKeysPage);
    ui.moveBindingSetButton->click();
    auto* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QWidget* target = sheet->window();
    // The modifiers passed are those held before the event, as X reports them: none when Alt goes
    // down, Alt still when it comes up.
    QTest::simulateEvent(target, true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    QTest::simulateEvent(target, true, Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), false);
    QTest::simulateEvent(target, false, Qt::Key_X, Qt::AltModifier, QStringLiteral("x"), false);
    QTest::simulateEvent(target, false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    // By now every key is up again, and the sheet has to go on showing the combination.
    letEventsRun(80);
    EXPECT_EQ(sheet->combination()->text(), QStringLiteral("⌥ X"));
    // Two saves are needed: the sheet's button hands the keys to the field, and the window's
    // button below writes them to the file.
    sheet->window()->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(ui.moveBinding->text(), QStringLiteral("⌥ X"));
    ui.saveButton->click();

    static constexpr int virtualKeyX = 7;
    static constexpr int virtualKeyOption = 58;
    // Stands in for the physical keyboard. The left Alt key has to count as ⌥, so that with X held
    // the launch looks up "{2}x".
    delegate.setKeyboardReader([] { return holdingKeys({{virtualKeyOption, XK_Alt_L}, {virtualKeyX, XK_x}}); });
    LogCapture log;
    delegate.openFiles(QStringList{TestEnvironment::home()});
    ASSERT_TRUE(delegate.dropLaunch());
    EXPECT_EQ(delegate.dropLaunch()->action, DropAction::move);
    EXPECT_TRUE(log.contains(QStringLiteral("final action [move]")));

    delegate.setKeyboardReader([] { return holdingKeys({{virtualKeyX, XK_x}}); });
    delegate.openFiles(QStringList{TestEnvironment::home()});
    // The window's Save also stored the General pane's drop action, still the first item, which is
    // info.
    EXPECT_EQ(delegate.dropLaunch()->action, DropAction::info) << "X alone binds nothing: the default applies";
    QFile::remove(settings.filePath());
}
