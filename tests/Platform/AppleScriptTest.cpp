/*
 * Compiles short AppleScript sources and checks which of them the compiler accepts, what it reads
 * out of them, and what running them does to a trash. The table-driven part needs no files: each
 * source either yields a script with a known action or yields null. The trash tests build a
 * scratch trash holding two items, run a script, and then count again through another compiled
 * script, so counting serves as both subject and probe. Scripts that ask for confirmation need an
 * AlertAnswerer in place before execute is called, because the alert comes up during that call.
 */
#include "Platform/AppleScript.h"

#include "Helpers/AlertAnswerer.h"
#include "Helpers/ScratchTrash.h"
#include "Platform/FreedesktopTrash.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tarrowin {
namespace {

using testing::AlertAnswerer;
using testing::TestEnvironment;

// A run handler of the same shape as the Trash menu's, whose confirmation can be told apart.
const QString confirmingScript = QString::fromUtf8(
    "on run\n"
    "  set currentApp to short name of (info for (path to frontmost application))\n"
    "  tell application \"Finder\"\n"
    "    activate\n"
    "    try\n"
    "      display alert \"Sure \\\"now\\\"?\" as warning \xc2\xac\n"
    "        message \"No way back.\" buttons {\"No\", \"Yes\"} cancel button \"No\" default button \"Yes\"\n"
    "      empty the trash\n"
    "    end try\n"
    "  end tell\n"
    "  tell application currentApp to activate\n"
    "end run");

// One row of the table. An action of nullopt means that compile must return null for the source;
// any other value is the action the compiled script must report.
struct CompileCase {
    const char* name;
    QString source;
    std::optional<AppleScript::Action> action;
};

class AppleScriptCompileTest : public ::testing::TestWithParam<CompileCase> {};

// The null check is an ASSERT because the next line dereferences the script; an EXPECT would go on
// and crash the whole test program.
TEST_P(AppleScriptCompileTest, CompilesOnlyTheScriptsOfTheSystem) {
    const auto script = AppleScript::compile(GetParam().source);
    if (GetParam().action) {
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->action(), *GetParam().action);
    } else {
        EXPECT_EQ(script, nullptr);
    }
}

using Action = AppleScript::Action;

// The last two rows derive from confirmingScript by text replacement, so they rely on its exact
// wording. If "empty the trash" or the cancel button phrase were reworded there, replace would
// change nothing and the row would compile the valid script. In the unterminatedPath row the
// script reads "/a\", whose last quote is escaped and so belongs to the text, leaving the literal
// without an end. The lambda turns each name into part of a test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scripts, AppleScriptCompileTest,
    ::testing::Values(
        CompileCase{
            "fileInformation",
            QStringLiteral("tell application \"Finder\" to open information window of file (POSIX file \"/a\")"),
            Action::ShowInformationWindow},
        CompileCase{
            "folderInformation",
            QStringLiteral("tell application \"Finder\" to open information window of folder (POSIX file \"/\")"),
            Action::ShowInformationWindow},
        CompileCase{"count", QStringLiteral("tell application \"Finder\" to count of items in the trash"),
                    Action::CountItemsInTrash},
        CompileCase{"confirmAndEmpty", confirmingScript, Action::EmptyTrashWithWarning},
        CompileCase{"quit", QStringLiteral("tell application \"Finder\" to quit"), Action::QuitFileManager},
        CompileCase{"restart",
                    QStringLiteral("tell application \"Finder\" to quit\ntell application \"Finder\" to launch"),
                    Action::RestartFileManager},
        CompileCase{"empty", QString(), std::nullopt},
        CompileCase{"otherApplication", QStringLiteral("tell application \"Mail\" to quit"), std::nullopt},
        CompileCase{"launchAlone", QStringLiteral("tell application \"Finder\" to launch"), std::nullopt},
        CompileCase{
            "unknownEscape",
            QStringLiteral("tell application \"Finder\" to open information window of file (POSIX file \"/a\\n\")"),
            std::nullopt},
        CompileCase{
            "unterminatedPath",
            QStringLiteral("tell application \"Finder\" to open information window of file (POSIX file \"/a\\\")"),
            std::nullopt},
        CompileCase{
            "trailingStatement",
            QStringLiteral("tell application \"Finder\" to count of items in the trash\ndo shell script \"rm\""),
            std::nullopt},
        CompileCase{
            "emptyTrashWithAnotherStatement",
            QString(confirmingScript).replace(QStringLiteral("empty the trash"), QStringLiteral("delete every item")),
            std::nullopt},
        CompileCase{"alertWithUnknownCancelButton",
                    QString(confirmingScript)
                        .replace(QStringLiteral("cancel button \"No\""), QStringLiteral("cancel button \"Stop\"")),
                    std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Two layers of escaping are at work. After C++ has read the literal, the script holds /tmp/a
// \"b\" c\\d, and the script's own escapes then reduce that to /tmp/a "b" c\d.
TEST(AppleScriptTest, AnInformationScriptNamesItsItemUnescaped) {
    const auto script = AppleScript::compile(QStringLiteral(
        "tell application \"Finder\" to open information window of file (POSIX file \"/tmp/a \\\"b\\\" c\\\\d\")"));
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->itemPath(), QStringLiteral("/tmp/a \"b\" c\\d"));
}

// The expected texts are the unescaped ones: the script's \"now\" arrives as "now" in plain
// quotes. The button order is checked as written, with the cancel button first.
TEST(AppleScriptTest, AConfirmingScriptAsksWithItsOwnTexts) {
    const auto script = AppleScript::compile(confirmingScript);
    ASSERT_NE(script, nullptr);
    const AppleScript::Alert& alert = script->alert();
    EXPECT_EQ(alert.message, QStringLiteral("Sure \"now\"?"));
    EXPECT_EQ(alert.informativeText, QStringLiteral("No way back."));
    EXPECT_EQ(alert.style, QStringLiteral("warning"));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_EQ(alert.cancelButton, QStringLiteral("No"));
    EXPECT_EQ(alert.defaultButton, QStringLiteral("Yes"));
}

// Puts one item in the trash from the root and one from the volume folder handed to the scratch
// trash, so a count of 2 is reached only if both are found.
class AppleScriptTrashTest : public ::testing::Test {
protected:
    // Must stay declared before sessionTrash, whose initialiser reads it; members are initialised
    // in order of declaration.
    QByteArray root = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("script-trash")));
    testing::ScratchSessionTrash sessionTrash{root + "/data", {root + "/volume"}};

    void SetUp() override {
        // Creates the missing parents as well, so both the root and the volume folder exist before
        // the files are opened below.
        QDir().mkpath(QFile::decodeName(root + "/volume"));
        for (const QByteArray& path : {root + "/one", root + "/volume/two"}) {
            QFile file(QFile::decodeName(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(FreedesktopTrash().moveToTrash(root + "/one").succeeded());
        ASSERT_TRUE(FreedesktopTrash().moveToTrash(root + "/volume/two").succeeded());
    }

    // Counts by running the script under test rather than by listing folders. A result without a
    // number becomes -1, which cannot be mistaken for an empty trash (0) or an untouched one (2).
    static qint32 count() {
        const auto result =
            AppleScript::compile(QStringLiteral("tell application \"Finder\" to count of items in the trash"))
                ->execute();
        EXPECT_FALSE(result.error);
        return result.int32Value.value_or(-1);
    }
};

TEST_F(AppleScriptTrashTest, CountingTakesEveryTrashOfTheUser) { EXPECT_EQ(count(), 2); }

TEST_F(AppleScriptTrashTest, TheCancelButtonLeavesTheTrashAsItWas) {
    // Has to exist before execute, since the alert is shown and answered within that call.
    AlertAnswerer answerer(QStringLiteral("No"));
    const auto result = AppleScript::compile(confirmingScript)->execute();
    EXPECT_TRUE(answerer.answered());
    // In AppleScript the cancel button raises an error. It jumps past "empty the trash" and is
    // swallowed by the script's try block, so cancelling ends the run without an error.
    EXPECT_FALSE(result.error);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(answerer.seen().icon, QMessageBox::Warning);
    EXPECT_EQ(answerer.seen().text, QStringLiteral("Sure \"now\"?"));
    EXPECT_EQ(answerer.seen().informativeText, QStringLiteral("No way back."));
    EXPECT_EQ(answerer.seen().buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_EQ(answerer.seen().defaultButton, QStringLiteral("Yes"));
}

TEST_F(AppleScriptTrashTest, ConfirmingEmptiesEveryTrash) {
    AlertAnswerer answerer(QStringLiteral("Yes"));
    const auto result = AppleScript::compile(confirmingScript)->execute();
    EXPECT_TRUE(answerer.answered());
    EXPECT_FALSE(result.error);
    // Zero here means that the count ran and found nothing, as a failed count would give -1.
    EXPECT_EQ(count(), 0);
}

} // namespace
} // namespace tarrowin
