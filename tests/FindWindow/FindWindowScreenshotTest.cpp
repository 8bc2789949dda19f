/*
 * Checks that the controls of the Find window and its progress sheet have names for a screen
 * reader, and saves pictures of both together with a text listing of the accessibility tree. One
 * test takes the window through its states in turn: filled in, searching, holding an invalid
 * pattern, and finished without results. The walk collects the lines and unnamed controls that the
 * test then checks, and the order matters because the sheet's lines join those of the window in
 * one listing.
 */
#include "FindWindow/CustomSearchLocation.h"
#include "FindWindow/RowControllers/NameRow.h"
#include "FindWindowFixture.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystems.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTextStream>

namespace tarrowin::testing {
namespace {

using FindWindowScreenshotTest = FindWindowFixture;

// Roles outside this list, such as plain containers, are not reported, but walk() still goes
// through their children.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::StaticText:
    case QAccessible::ProgressBar:
    case QAccessible::ButtonMenu:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::Cell:
    case QAccessible::Grouping:
        return true;
    default:
        return false;
    }
}

// Every control a screen reader reaches below the interface, with its role and name; the controls without a
// name are listed in `unnamed`.
void walk(QAccessibleInterface* node, int depth, QStringList& lines, QStringList& unnamed) {
    // An invisible node ends the walk for its whole subtree, so controls on hidden pages need no
    // name. The depth limit bounds the recursion.
    if (!node || depth > 40 || node->state().invisible) {
        return;
    }
    const QAccessible::Role role = node->role();
    const QString name = node->text(QAccessible::Name);
    const QString value = node->text(QAccessible::Value);
    if (isControl(role)) {
        // Two spaces of indent per level, the role in hexadecimal, the quoted name and, if there
        // is one, the value. A push button named Stop at depth 2 gives four spaces and then 2b
        // "Stop". Passing all four texts to one arg() call keeps a percent sign in a name from
        // being taken for a marker.
        lines.append(QStringLiteral("%1%2 \"%3\"%4")
                         .arg(QString(depth * 2, QLatin1Char(' ')), QString::number(int(role), 16), name,
                              value.isEmpty() ? QString() : QStringLiteral(" = \"%1\"").arg(value)));
        // Static texts and cells are listed but may be nameless. For the others the object name is
        // noted, so that a failure tells which widget it was.
        if (name.trimmed().isEmpty() && role != QAccessible::StaticText && role != QAccessible::Cell) {
            unnamed.append(QString::number(int(role), 16) + QLatin1Char(' ') +
                           (node->object() ? node->object()->objectName() : QString()));
        }
    }
    for (int index = 0; index < node->childCount(); ++index) {
        walk(node->child(index), depth + 1, lines, unnamed);
    }
}

QString screenshots() {
    const QString folder =
        QDir(QStringLiteral(TARROWIN_TEST_SCRATCH)).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(folder);
    return folder;
}

TEST_F(FindWindowScreenshotTest, EveryControlIsNamedAndTheWindowAndSheetDraw) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("find-window-shot"));
    QDir(folder).mkpath(QStringLiteral("Projects"));
    QTest::mouseClick(child<QAbstractButton>("customFoldersSegment"), Qt::LeftButton);
    // Adds a folder with a known name, which the listing must show as "Projects".
    controller->customSearchLocationContainer()->addFolders(
        {Path(FileSystems::defaultSystem(), FileUrl::fromPath(QDir(folder).filePath(QStringLiteral("Projects"))))});
    // The kinds may arrive after the window has opened; the walk and the picture wait until all
    // ten are there.
    ASSERT_TRUE(waitFor([this] { return child<QComboBox>("itemTypePopup")->count() == 10; }));

    QWidget* window = controller->window();
    QStringList lines;
    QStringList unnamed;
    walk(QAccessible::queryAccessibleInterface(window), 0, lines, unnamed);
    EXPECT_EQ(unnamed, QStringList());
    const QStringList texts{QStringLiteral("Name"), QStringLiteral("Extension"), QStringLiteral("Kind"),
                            QStringLiteral("Visibility"), QStringLiteral("Search"), QStringLiteral("Projects"),
                            QStringLiteral("Name history"), QStringLiteral("Add folder"),
                            // A pop-up reads as its current item, and its caption names it.
                            QStringLiteral("New list"), QStringLiteral("No limit"), QStringLiteral("Show results in:")};
    for (const QString& text : texts) {
        // The quotes are part of the search, so "Name" is not satisfied by "Name history". A
        // control's value is quoted as well and can match too.
        EXPECT_TRUE(lines.filter(QStringLiteral("\"%1\"").arg(text)).size() > 0) << text.toStdString();
    }

    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(screenshots()).filePath(QStringLiteral("FindWindow.png"))));

    // Sent straight to the store with no batch of results, so the sheet opens with a count of
    // zero.
    controller->core()->send(SearchStarted(ActiveSearch(), state().criteria));
    QDialog* sheet = controller->progressSheetWindow();
    ASSERT_TRUE(sheet->isVisible());
    // Both lists are carried on from the window: the saved listing covers window and sheet, and
    // unnamed must still be empty.
    walk(QAccessible::queryAccessibleInterface(sheet), 0, lines, unnamed);
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_TRUE(lines.filter(QStringLiteral("\"Stop\"")).size() > 0);
    EXPECT_TRUE(lines.filter(QStringLiteral("\"Show Results\"")).size() > 0);
    EXPECT_TRUE(lines.filter(QStringLiteral("\"Matches Found: 0\"")).size() > 0);
    EXPECT_TRUE(sheet->grab().toImage().save(QDir(screenshots()).filePath(QStringLiteral("FindProgressSheet.png"))));

    QFile tree(QDir(screenshots()).filePath(QStringLiteral("FindWindow-accessibility.txt")));
    ASSERT_TRUE(tree.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The temporary stream flushes into the file when it is destroyed at the end of this
    // statement.
    QTextStream(&tree) << lines.join(QLatin1Char('\n')) << '\n';
    controller->core()->send(SearchTerminated(false));

    // A pattern that does not compile, said beside the field; a search that found nothing, said on the sheet.
    child<QComboBox>("nameSearchTypePopup")->setCurrentIndex(4);
    // Both the group and the bracket are left open, so the pattern cannot compile.
    QTest::keyClicks(child<QWidget>("nameValueTextField"), QStringLiteral("IMG_(["));
    // Sends the typed text now instead of after the debounce, so the state can be checked on the
    // next line.
    controller->nameRow()->applyPendingEdit();
    ASSERT_TRUE(state().invalidNamePattern);
    EXPECT_TRUE(
        window->grab().toImage().save(QDir(screenshots()).filePath(QStringLiteral("FindWindow-invalid-pattern.png"))));
    // Kept in a variable because the completion must carry the identity of the search that was
    // started; one with another identity is ignored. With no batch in between, the sheet stays up
    // to say that nothing was found.
    const ActiveSearch empty;
    controller->core()->send(SearchStarted(empty, state().criteria));
    controller->core()->send(SearchCompleted(empty.identity));
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_TRUE(
        sheet->grab().toImage().save(QDir(screenshots()).filePath(QStringLiteral("FindNothingFoundSheet.png"))));
}

} // namespace
} // namespace tarrowin::testing
