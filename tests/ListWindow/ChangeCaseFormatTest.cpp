/*
 * Changes the case of names of real files in a scratch folder and compares three results: the
 * disk, the rows of the List window and the ItemsRenamed event heard by an observer attached to
 * the window's store. The first test runs the command directly over a table of names; the second
 * goes through the window's upper-case method with selections that change nothing, fail, or are
 * empty. In both, rows must be selected before the command runs, since the command itself carries
 * no paths.
 */
#include "Helpers/LogCapture.h"
#include "ListFixture.h"
#include "ListWindow/ChangeCaseFormat.h"

#include <QDir>

namespace tarrowin::testing {
namespace {

using ChangeCaseFormatTest = ListWindowFixture;

struct CaseExample {
    const char* name;
    CaseFormat format;
    const char* expected;
};

TEST_F(ChangeCaseFormatTest, TheBaseNameChangesCaseAndTheExtensionStaysAsTheEngineFindsIt) {
    // Only what follows the last dot is kept as the extension: in archive.tar.gz the tar is raised
    // and the gz stays. A dot at the start or at the end begins no extension, so .bashrc is
    // changed as a whole and notes. keeps its dot.
    const std::vector<CaseExample> examples = {
        {"Report.TXT", CaseFormat::upper, "REPORT.TXT"},
        {"Report.TXT", CaseFormat::lower, "report.TXT"},
        {"README", CaseFormat::lower, "readme"},
        {"archive.tar.gz", CaseFormat::upper, "ARCHIVE.TAR.gz"},
        {"my old file.txt", CaseFormat::title, "My Old File.txt"},
        {".bashrc", CaseFormat::upper, ".BASHRC"},
        {"notes.", CaseFormat::upper, "NOTES."},
    };
    for (const CaseExample& example : examples) {
        SCOPED_TRACE(example.name);
        const QString name = QString::fromUtf8(example.name);
        // The pointer difference is the index of the example, so each case gets a folder of its
        // own (case-0, case-1 and so on). The two Report.TXT examples therefore cannot meet, and
        // the listing below must hold exactly one file.
        const QString place = QStringLiteral("case-%1").arg(&example - examples.data());
        directory(place);
        file(place + QLatin1Char('/') + name);
        ListWindow* list = open({path(place + QLatin1Char('/') + name)});
        select(list, {0});
        std::vector<std::pair<PathRenames, bool>> heard;
        const auto detach = list->core()->attach([&heard](const Event& event, const ListWindowState&) {
            if (const auto* renamed = eventAs<ItemsRenamed>(event)) {
                heard.emplace_back(renamed->changes, renamed->wasSuccessful);
            }
        });
        list->core()->run(ChangeCaseFormat{example.format});
        const QString expected = QString::fromUtf8(example.expected);
        // QDir::Hidden is needed for .BASHRC, which a plain file listing leaves out. Comparing the
        // whole listing also shows that the old name is gone.
        EXPECT_EQ(QDir(QDir(folder).filePath(place)).entryList(QDir::Files | QDir::Hidden), QStringList{expected});
        EXPECT_EQ(rootNames(list->core()->currentState()), std::vector<QString>{expected});
        // The observer refers to heard, which lives for one turn of the loop, so it is detached
        // before the assertion that may leave the test early.
        detach();
        ASSERT_EQ(heard.size(), 1U);
        EXPECT_TRUE(heard.front().second);
        list->close();
    }
}

TEST_F(ChangeCaseFormatTest, AnUnchangedNameIsDoneTheRootIsSkippedAndAFailureIsLogged) {
    file("LOUD.TXT");
    file("quiet.txt");
    // quiet.txt and QUIET.txt can only exist side by side where the file system tells case apart;
    // here the second one occupies the target name.
    file("QUIET.txt");
    ListWindow* list = open({path("LOUD.TXT"), path("quiet.txt"), FileSystems::defaultSystem().rootPath()});
    std::vector<std::pair<PathRenames, bool>> heard;
    const auto detach = list->core()->attach([&heard](const Event& event, const ListWindowState&) {
        if (const auto* renamed = eventAs<ItemsRenamed>(event)) {
            heard.emplace_back(renamed->changes, renamed->wasSuccessful);
        }
    });
    LogCapture log;
    select(list, {0});
    list->convertToUpperCase();
    select(list, {0, 1, 2});
    list->convertToUpperCase();
    select(list, {});
    list->convertToUpperCase();
    detach();

    // Each of the three runs sends one event, the run with nothing selected too, so heard[n]
    // belongs to run n. Nothing to do counts as success, as the first and the third show.
    ASSERT_EQ(heard.size(), 3U);
    EXPECT_TRUE(heard[0].first.empty());
    EXPECT_TRUE(heard[0].second);
    // quiet.txt cannot take the name QUIET.txt, which is taken; the root has no folder to be renamed in.
    EXPECT_TRUE(heard[1].first.empty());
    EXPECT_FALSE(heard[1].second);
    // The log names the new base alone, QUIET without .txt.
    EXPECT_TRUE(log.contains(QStringLiteral("failed to change item name: ") + path("quiet.txt").description() +
                             QStringLiteral(" -> QUIET. error=")));
    EXPECT_TRUE(heard[2].first.empty());
    EXPECT_TRUE(heard[2].second);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("quiet.txt"))));
}

} // namespace
} // namespace tarrowin::testing
