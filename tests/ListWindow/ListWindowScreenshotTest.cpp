/*
 * Renders a filled list window and checks that what it shows is complete, both on screen and
 * through the accessibility tree. Both tests start from the list built by showList. The first
 * walks the visible rows, the details labels and the context menu, saving images of the window and
 * menus as it goes. The second gathers accessible names recursively and looks for the expected
 * texts among them.
 */
#include "Helpers/WaitFor.h"
#include "ListFixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTabWidget>

namespace tarrowin::testing {
namespace {

class ListWindowScreenshotTest : public ListWindowFixture {
protected:
    // A list of two files and a folder, the folder expanded and its first entry selected.
    ListWindow* showList() {
        file("Read Me.txt", "A text to read before anything else.\n");
        file("photo.jpg", QByteArray(50000, 'p'));
        directory("Documents");
        file("Documents/report.txt", "report");
        file("Documents/budget.csv", "1,2,3");
        ListWindow::resetInitialLoadForTesting();
        ListWindow* list = open(paths({"Read Me.txt", "photo.jpg", "Documents"}));
        list->window()->resize(1100, 560);
        QTreeView* outline = list->outlineView();
        // Row 2 is Documents, the third path passed to open. Its index is the parent for
        // addressing the rows inside the folder.
        const QModelIndex documents = outline->model()->index(2, 0);
        outline->expand(documents);
        outline->selectionModel()->select(outline->model()->index(1, 0, documents),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Gives pending events time to be handled before a test reads the window.
        letEventsRun(30);
        return list;
    }
};

// The visible labels a user reads that show nothing, by name.
QStringList emptyLabels(const QWidget* window) {
    QStringList empty;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Visibility is taken relative to the window, so labels on a hidden tab page are not
        // reported. A label without text still counts as filled if it has a pixmap.
        if (label->isVisibleTo(window) && label->text().trimmed().isEmpty() && label->pixmap().isNull()) {
            empty.append(label->objectName());
        }
    }
    return empty;
}

TEST_F(ListWindowScreenshotTest, AListWithAFolderExpandedAndARowSelectedShowsEveryValue) {
    ListWindow* list = showList();
    QWidget* window = list->window();
    QTreeView* outline = list->outlineView();
    const auto* model = outline->model();
    // The count includes the folder's contents: three top-level items plus two files inside
    // Documents make 5.
    ASSERT_EQ(window->windowTitle(), QStringLiteral("Items: 5"));

    // Every shown row has every cell filled: an icon, and a text in each other column (sizes of folders a dash).
    QStringList emptyCells;
    // indexBelow follows the rows as displayed, so it enters the expanded folder, and it returns
    // an invalid index after the last row, which ends the loop.
    for (QModelIndex row = model->index(0, 0); row.isValid(); row = outline->indexBelow(row)) {
        if (model->data(row.siblingAtColumn(0), Qt::DecorationRole).value<QIcon>().isNull()) {
            emptyCells.append(model->data(row.siblingAtColumn(1)).toString() + QStringLiteral(": icon"));
        }
        // Starts at 1 because column 0 carries an icon rather than text and was checked above.
        for (int column = 1; column < model->columnCount(); ++column) {
            if (model->data(row.siblingAtColumn(column)).toString().isEmpty()) {
                emptyCells.append(model->data(row.siblingAtColumn(1)).toString() +
                                  QStringLiteral(": column %1").arg(column));
            }
        }
    }
    // Comparing with an empty list, rather than checking a count, makes a failure print the row
    // and column of each empty cell.
    EXPECT_EQ(emptyCells, QStringList());

    const auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("detailsTabView"));
    // Tab indexes start at 0, so with a row selected the second tab is expected to be in front.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("selectedItemName"))->text(), QStringLiteral("budget.csv"));
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("selectedItemIcon"))->pixmap().isNull());
    EXPECT_EQ(emptyLabels(window), QStringList());

    const QString screenshots =
        QDir(QStringLiteral(TARROWIN_TEST_SCRATCH)).absoluteFilePath(QStringLiteral("../screenshots"));
    // The folder is a sibling of the scratch directory and has to exist first, since saving an
    // image does not create directories.
    QDir().mkpath(screenshots);
    const QString png = QDir(screenshots).filePath(QStringLiteral("ListWindow.png"));
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(png));
    EXPECT_GT(QFileInfo(png).size(), 0);

    // The context menu of the selected row, with its path submenus.
    QMenu* menu = list->prepareContextMenu(outline->currentIndex());
    ASSERT_NE(menu, nullptr);
    // The menu is never popped up, so it is sized to its contents here before being grabbed.
    menu->adjustSize();
    ASSERT_TRUE(menu->grab().save(QDir(screenshots).filePath(QStringLiteral("ListWindowContextMenu.png"))));
    // The first action must open a submenu; for a plain action menu() returns null and the
    // assertion stops the test before it is used.
    QMenu* reveal = menu->actions().first()->menu();
    ASSERT_NE(reveal, nullptr);
    reveal->adjustSize();
    ASSERT_TRUE(reveal->grab().save(QDir(screenshots).filePath(QStringLiteral("ListWindowRevealMenu.png"))));
}

// Every text of the interfaces below, by role, for checking what a screen reader can reach.
void collectTexts(QAccessibleInterface* interface, QStringList& texts, int depth = 0) {
    // The root is at depth 0, so at most thirteen levels are read. The null check covers both a
    // missing root and a child that has no interface.
    if (!interface || depth > 12) {
        return;
    }
    const QString name = interface->text(QAccessible::Name);
    if (!name.isEmpty()) {
        texts.append(name);
    }
    // Children are visited even when their parent has no name, so unnamed containers do not hide
    // the texts inside them.
    for (int index = 0; index < interface->childCount(); ++index) {
        collectTexts(interface->child(index), texts, depth + 1);
    }
}

TEST_F(ListWindowScreenshotTest, RowsHeadersAndTabsAreInTheAccessibilityTree) {
    ListWindow* list = showList();
    QStringList outlineTexts;
    collectTexts(QAccessible::queryAccessibleInterface(list->outlineView()), outlineTexts);
    for (const char* text : {"Icon", "Name", "Date Created", "Date Modified", "Size", "Location", "Read Me.txt",
                             "photo.jpg", "Documents", "report.txt", "budget.csv", "\u2014"}) {
        // The match is on a whole name, not part of one. Decoding as UTF-8 matters for the dash,
        // the size shown for a folder, which takes several bytes in the literal. A missing text is
        // reported by name and the loop goes on to the rest.
        EXPECT_TRUE(outlineTexts.contains(QString::fromUtf8(text))) << text;
    }

    QStringList windowTexts;
    collectTexts(QAccessible::queryAccessibleInterface(list->window()), windowTexts);
    for (const char* text : {"Empty List", "Selected Item", "Selection", "Actions", "Add", "Reveal", "budget.csv"}) {
        EXPECT_TRUE(windowTexts.contains(QString::fromUtf8(text))) << text;
    }
    // The outline needs a name of its own, apart from those of its headers and rows.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list->outlineView())->text(QAccessible::Name),
              QStringLiteral("Items"));
}

} // namespace
} // namespace tarrowin::testing
