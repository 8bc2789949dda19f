/*
 * Checks how a request to open files becomes a drop launch, and the value types that this decision
 * rests on. A launch test puts a made-up keyboard into AppDelegate, calls openFiles and reads the
 * action and paths from dropLaunch, so keys and stored settings must be in place before openFiles.
 * Held keys become DropKeys, whose text form is the settings key of a binding and which can also
 * name a built-in DropAction. The launch table writes to the standard settings file and clears it
 * before each case and at the end.
 */
#include "Shell/AppDelegate.h"
#include "Components/Settings.h"
#include "Shell/DropAction.h"
#include "Shell/DropKeys.h"
#include "Shell/ModifierKeys.h"
#include "Shell/StartupAction.h"
#include "Utilities/FileSystem.h"

#include "Shell/HeldKeyboard.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits>
#include <map>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

// Virtual key codes of the keys the cases hold.
constexpr int keyI = 34;
constexpr int keyL = 37;
constexpr int keyR = 15;
constexpr int keyCommand = 55;
constexpr int keyShift = 56;
constexpr int keyOption = 58;

// A keyboard holding the given keys, with a US layout's keysyms.
KeyboardSnapshot holding(const std::vector<int>& virtualKeys) {
    // Command is the Control key and Option is Alt, matching the toolkit flags tested below. A key
    // missing from this map makes at() throw, so a new key constant needs an entry here as well.
    const std::map<int, unsigned long> keysyms{{keyI, XK_i},           {keyL, XK_l},
                                               {keyR, XK_r},           {keyCommand, XK_Control_L},
                                               {keyShift, XK_Shift_L}, {keyOption, XK_Alt_L}};
    std::vector<std::pair<int, unsigned long>> keys;
    for (const int key : virtualKeys) {
        keys.emplace_back(key, keysyms.at(key));
    }
    return tarrowin::testing::holdingKeys(keys);
}

// Also fine when no file exists: the result of the removal is ignored.
void clearSettings() { QFile::remove(Settings::standardFilePath()); }

} // namespace

// Pins the order of precedence. A binding stored for exactly the held keys comes first, then the
// built-in key, then the "dropAction" setting, and info when none of them gives an action.
TEST(DropLaunch, ChoosesTheBindingThenTheBuiltInKeyThenTheSettingThenInfo) {
    struct Case {
        const char* what;
        std::vector<int> held;
        // The settings key of the binding and the action name stored under it; nullopt stores no
        // binding.
        std::optional<std::pair<QString, QString>> binding;
        std::optional<QString> dropAction;
        DropAction expected;
    };
    const std::vector<Case> cases{
        {"nothing held or stored", {}, std::nullopt, std::nullopt, DropAction::info},
        {"the setting without keys", {}, std::nullopt, QStringLiteral("list"), DropAction::list},
        {"a setting naming no action", {}, std::nullopt, QStringLiteral("List"), DropAction::info},
        {"I held", {keyI}, std::nullopt, QStringLiteral("list"), DropAction::info},
        {"R held", {keyR}, std::nullopt, std::nullopt, DropAction::rename},
        {"Shift and L: no built-in key", {keyShift, keyL}, std::nullopt, QStringLiteral("rename"), DropAction::rename},
        {"L and R together", {keyL, keyR}, std::nullopt, QStringLiteral("copy"), DropAction::copy},
        {"Command alone", {keyCommand}, std::nullopt, QStringLiteral("list"), DropAction::ask},
        {"a binding for no keys",
         {},
         std::pair{QStringLiteral("{0}"), QStringLiteral("list")},
         QStringLiteral("rename"),
         DropAction::list},
        {"a binding naming no action skips the built-in key",
         {keyI},
         std::pair{QStringLiteral("{0}i"), QStringLiteral("nothing")},
         QStringLiteral("move"),
         DropAction::move},
        {"a binding for Option and R",
         {keyOption, keyR},
         std::pair{QStringLiteral("{2}r"), QStringLiteral("copy")},
         std::nullopt,
         DropAction::copy},
        {"Option and R without a binding", {keyOption, keyR}, std::nullopt, std::nullopt, DropAction::info},
    };
    // One delegate serves all cases, so each openFiles call must replace the launch left by the
    // case before.
    AppDelegate delegate;
    for (const auto& testCase : cases) {
        // Without this, a binding or setting stored by an earlier case would decide this one.
        clearSettings();
        const Settings settings;
        if (testCase.binding) {
            ASSERT_TRUE(settings.setString(testCase.binding->first, testCase.binding->second));
        }
        if (testCase.dropAction) {
            ASSERT_TRUE(settings.setString(QStringLiteral("dropAction"), *testCase.dropAction));
        }
        const auto keyboard = holding(testCase.held);
        // The lambda holds its own copy of the snapshot, because the delegate keeps the reader
        // beyond this pass of the loop.
        delegate.setKeyboardReader([keyboard] { return keyboard; });

        delegate.openFiles({QStringLiteral("/tmp/one"), QStringLiteral("/tmp/two")});

        // Stops the test when there is no launch, as the lines below dereference it.
        ASSERT_TRUE(delegate.dropLaunch()) << testCase.what;
        EXPECT_EQ(delegate.dropLaunch()->action, testCase.expected)
            << testCase.what << ": got " << delegate.dropLaunch()->action.rawValue().toStdString();
        ASSERT_EQ(delegate.dropLaunch()->paths.size(), 2u);
        EXPECT_EQ(delegate.dropLaunch()->paths[1].description(), QStringLiteral("/tmp/two"));
    }
    // Leaves no stored action behind for tests that run later in the same process.
    clearSettings();
}

// The keys change between the two requests, so the test shows that the action as well as the paths
// come from the second one. R gives rename only while no binding for it is stored.
TEST(DropLaunch, TheLastOpenRequestBeforeLaunchIsTheOneKept) {
    AppDelegate delegate;
    delegate.setKeyboardReader([] { return holding({keyL}); });
    delegate.openFiles({QStringLiteral("/tmp/first")});
    delegate.setKeyboardReader([] { return holding({keyR}); });
    delegate.openFiles({QStringLiteral("/tmp/second")});
    ASSERT_TRUE(delegate.dropLaunch());
    EXPECT_EQ(delegate.dropLaunch()->action, DropAction::rename);
    ASSERT_EQ(delegate.dropLaunch()->paths.size(), 1u);
    EXPECT_EQ(delegate.dropLaunch()->paths[0].description(), QStringLiteral("/tmp/second"));
}

TEST(DropLaunch, APathThatIsNotUtf8ReachesTheSameItem) {
    const QByteArray folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("drop-bytes")));
    // The bytes 0xe9 and 0xff do not form valid UTF-8 here, so a QString could not carry this name
    // unchanged. The file is therefore created with the system call, straight from the bytes.
    const QByteArray item = folder + "/caf\xe9 \xff.txt";
    const int descriptor = ::open(item.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);

    AppDelegate delegate;
    delegate.setKeyboardReader([] { return holding({}); });
    // The byte array overload is used so that the name reaches the delegate without passing
    // through a QString.
    delegate.openFiles(QList<QByteArray>{item, QByteArray("relative-name")});
    ASSERT_TRUE(delegate.dropLaunch());
    const auto& paths = delegate.dropLaunch()->paths;
    ASSERT_EQ(paths.size(), 2u);
    // The URL must keep the exact bytes, since they are what finds the file. The description is
    // for display and loses them: it shows replacement characters and could not be used to open
    // the item.
    EXPECT_EQ(paths[0].url().pathBytes(), item);
    EXPECT_TRUE(paths[0].fileSystem().exists(paths[0]));
    EXPECT_TRUE(paths[0].description().contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(paths[1].url().pathBytes().startsWith('/')) << "relative paths are taken from the current folder";
}

// The length 5 counts the NUL and the four characters of "/etc". Without it QByteArray would stop
// at the NUL, and the path would be the plain folder.
TEST(DropLaunch, APathHoldingANulNeverBecomesAnItem) {
    const QByteArray folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("drop-nul")));
    AppDelegate delegate;
    delegate.setKeyboardReader([] { return holding({}); });
    // The part before the NUL names an existing folder: taken, the path would reach it.
    delegate.openFiles(QList<QByteArray>{folder + QByteArray("\0/etc", 5), folder});
    ASSERT_TRUE(delegate.dropLaunch());
    // Only the path with the NUL is dropped; the good one beside it is kept.
    ASSERT_EQ(delegate.dropLaunch()->paths.size(), 1u);
    EXPECT_EQ(delegate.dropLaunch()->paths[0].url().pathBytes(), folder);

    delegate.openFiles(QStringList{QStringLiteral("/tmp/a") + QChar(u'\0') + QStringLiteral("b")});
    ASSERT_TRUE(delegate.dropLaunch());
    // When every path is dropped there is still a launch, but with an empty list. Code that reads
    // dropLaunch must not count on a first path.
    EXPECT_TRUE(delegate.dropLaunch()->paths.empty());
}

TEST(ModifierKeys, TakesTheFourModifiersFromTheToolkitFlagsInTheirOwnBits) {
    // Toolkit Control counts as command (1) and Shift as shift (4), which makes 5. Toolkit Meta is
    // the one that becomes control (8).
    EXPECT_EQ(ModifierKeys::from(Qt::ControlModifier | Qt::ShiftModifier).rawValue(), 5);
    EXPECT_EQ(ModifierKeys::from(Qt::AltModifier).rawValue(), 2);
    EXPECT_EQ(ModifierKeys::from(Qt::MetaModifier).rawValue(), 8);
    // Flags outside the four modifiers are left out instead of being carried over as extra bits.
    EXPECT_EQ(ModifierKeys::from(Qt::KeypadModifier | Qt::GroupSwitchModifier).rawValue(), 0);
}

TEST(ModifierKeys, IteratesOptionControlCommandShiftWhateverTheOrderOfInsertion) {
    ModifierKeys all;
    // Inserts in exactly the reverse of the expected order, so an iterator that followed insertion
    // would fail. The expected values 2, 8, 1, 4 are not in numeric order either, which rules out
    // a plain walk over the bits.
    for (const auto member :
         {ModifierKeys::shift, ModifierKeys::command, ModifierKeys::control, ModifierKeys::option}) {
        all.insert(member);
    }
    std::vector<int> yielded;
    for (const auto member : all) {
        yielded.push_back(member.rawValue());
    }
    EXPECT_EQ(yielded, (std::vector<int>{2, 8, 1, 4}));

    // The bit 16 belongs to none of the four modifiers, so iteration yields nothing although the
    // raw value is not zero.
    const ModifierKeys unknownBit(16);
    EXPECT_EQ(unknownBit.begin(), unknownBit.end());
    EXPECT_TRUE(ModifierKeys({ModifierKeys::command, ModifierKeys::option}).isSuperset(ModifierKeys::option));
    EXPECT_TRUE(ModifierKeys::shift.isDisjoint(ModifierKeys::control));
}

// These strings are the keys under which bindings are stored, as "{2}r" in the launch table, so a
// change of format would orphan existing bindings. Having no modifiers is still written out, as
// "{0}".
TEST(DropKeys, BindingKeyIsTheModifierBitsInBracesThenTheCharacters) {
    EXPECT_EQ((DropKeys{QStringLiteral("r"), ModifierKeys::option}).bindingKey(), QStringLiteral("{2}r"));
    EXPECT_EQ((DropKeys{std::nullopt, ModifierKeys::none}).bindingKey(), QStringLiteral("{0}"));
    EXPECT_EQ((DropKeys{std::nullopt, ModifierKeys::command}).bindingKey(), QStringLiteral("{1}"));
    EXPECT_EQ((DropKeys{QStringLiteral("l"), ModifierKeys::shift}).bindingKey(), QStringLiteral("{4}l"));
}

TEST(DropKeys, EmptyModifiersDifferFromAbsentOnesAndCaseCounts) {
    // A known empty set of modifiers and no statement about modifiers are two different values;
    // defaultAction further down tells them apart.
    EXPECT_NE((DropKeys{QStringLiteral("R"), ModifierKeys::none}), (DropKeys{QStringLiteral("R"), std::nullopt}));
    EXPECT_NE((DropKeys{QStringLiteral("r"), std::nullopt}), (DropKeys{QStringLiteral("R"), std::nullopt}));
}

TEST(DropKeys, CodesOnlyThePresentFieldsAndRejectsValuesOfTheWrongType) {
    EXPECT_EQ((DropKeys{QStringLiteral("R"), std::nullopt}).toJson(), (QJsonObject{{"characters", "R"}}));
    EXPECT_EQ((DropKeys{std::nullopt, ModifierKeys::command}).toJson(), (QJsonObject{{"modifiers", 1}}));

    EXPECT_EQ(DropKeys::fromJson(QJsonObject{}), (DropKeys{}));
    // The number 3 is command (1) plus option (2). The unknown field is ignored, so extra fields
    // do not make the object unreadable.
    EXPECT_EQ(DropKeys::fromJson(QJsonObject{{"modifiers", 3}, {"other", true}}),
              (DropKeys{std::nullopt, ModifierKeys({ModifierKeys::command, ModifierKeys::option})}));
    // A JSON null counts as an absent field, not as a value of the wrong type.
    EXPECT_EQ(DropKeys::fromJson(QJsonObject{{"characters", QJsonValue::Null}}), (DropKeys{}));
    QString error;
    // The error text is optional: the calls below leave the pointer out and rely on the empty
    // result alone.
    EXPECT_FALSE(DropKeys::fromJson(QJsonObject{{"characters", 5}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DropKeys::fromJson(QJsonObject{{"modifiers", "1"}}));
    // A fraction is refused instead of being cut down to 1, which would silently mean command.
    EXPECT_FALSE(DropKeys::fromJson(QJsonObject{{"modifiers", 1.5}}));
}

TEST(DropKeys, ModifierNumbersOutsideTheIntegerRangeAreRefusedNotConverted) {
    // Read from the settings file, where anyone may write any number; converting first was undefined.
    for (const double number : {1e300, -1e300, 2147483648.0, -2147483649.0, 1e19,
                                std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(DropKeys::fromJson(QJsonObject{{"modifiers", number}})) << number;
    }
    // The same number is also tried through the JSON parser, the way it would arrive from a file.
    const auto parsed = QJsonDocument::fromJson(R"({"modifiers": 1e300})").object();
    EXPECT_FALSE(DropKeys::fromJson(parsed));
    // The largest int is still accepted and kept whole, including bits that name no modifier. The
    // value 2147483648 in the list above is the first one too large.
    EXPECT_EQ(DropKeys::fromJson(QJsonObject{{"modifiers", 2147483647.0}}),
              (DropKeys{std::nullopt, ModifierKeys(2147483647)}));
}

// A letter needs modifiers that are present and empty: "r" with none is rename, while "r" with
// absent modifiers is nothing. Two letters, an unassigned letter or a capital with Shift match
// nothing, and command counts only without option beside it.
TEST(DropAction, BuiltInActionNeedsOneLetterWithEmptyModifiersOrCommandAlone) {
    const std::vector<std::tuple<DropKeys, std::optional<DropAction>>> cases{
        {{QStringLiteral("r"), ModifierKeys::none}, DropAction::rename},
        {{QStringLiteral("g"), ModifierKeys::none}, DropAction::group},
        {{QStringLiteral("r"), std::nullopt}, std::nullopt},
        {{QStringLiteral("R"), ModifierKeys::shift}, std::nullopt},
        {{QStringLiteral("lr"), ModifierKeys::none}, std::nullopt},
        {{QStringLiteral("x"), ModifierKeys::none}, std::nullopt},
        {{std::nullopt, ModifierKeys::command}, DropAction::ask},
        {{std::nullopt, ModifierKeys({ModifierKeys::command, ModifierKeys::option})}, std::nullopt},
        {{std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const auto& [keys, expected] : cases) {
        EXPECT_EQ(DropAction::defaultAction(keys), expected) << keys.description().toStdString();
    }
    // Each action's own built-in key must lead back to that action, so two actions sharing a key
    // would fail here.
    for (const auto action : DropAction::allCases()) {
        auto keys = action.defaultKey();
        if (keys.characters) {
            // A letter with absent modifiers would match no action, as the table shows, so the
            // empty set held at a real key press is filled in. A key without characters keeps its
            // own modifiers.
            keys.modifiers = ModifierKeys::none;
        }
        EXPECT_EQ(DropAction::defaultAction(keys), action) << "the built-in key of " << action.rawValue().toStdString();
    }
}

// Tags are positions counted from 0, so 8 is the last and 9 and -1 lie outside. Reordering or
// inserting actions changes which action a given tag means.
TEST(DropAction, NamesAndTagsFollowTheDeclaredOrder) {
    EXPECT_EQ(DropAction::fromTag(0), DropAction::info);
    EXPECT_EQ(DropAction::fromTag(8), DropAction::ask);
    EXPECT_EQ(DropAction::fromTag(9), std::nullopt);
    EXPECT_EQ(DropAction::fromTag(-1), std::nullopt);
    for (const auto action : DropAction::allCases()) {
        EXPECT_EQ(DropAction::fromRawValue(action.rawValue()), action);
    }
    // Names are matched with their case, which is why the stored setting "List" in the launch
    // table falls back to info.
    EXPECT_EQ(DropAction::fromRawValue(QStringLiteral("Info")), std::nullopt);
}

TEST(StartupAction, OnlyTheExactNamesNameAnAction) {
    EXPECT_EQ(StartupAction::fromRawValue(QStringLiteral("none")), StartupAction::none);
    EXPECT_EQ(StartupAction::fromRawValue(QStringLiteral("newList")), StartupAction::newList);
    EXPECT_EQ(StartupAction::fromRawValue(QStringLiteral("find")), StartupAction::find);
    // An unknown name gives nullopt, which is not the same as StartupAction::none: that is a valid
    // choice with a name of its own.
    EXPECT_EQ(StartupAction::fromRawValue(QStringLiteral("newlist")), std::nullopt);
    EXPECT_EQ(StartupAction::fromRawValue(QString()), std::nullopt);
}
