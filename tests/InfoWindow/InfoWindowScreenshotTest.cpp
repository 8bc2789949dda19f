/*
 * Opens information windows on prepared files and checks what a user would see: no empty label, no
 * text cut off, no control lying over another, toolbar items in view and columns lined up. The
 * free functions walk the window's child widgets and return lists of descriptions, so comparing
 * with an empty list also names the culprits when it fails. The layout fixture opens a window on
 * one item and waits for its total size, because geometry is measured only once the text is there.
 * After a change of size or scroll position, events must run before the next measurement.
 */
#include "Components/TokenField.h"
#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindow/InfoWindowToolbarController.h"
#include "SectionFixture.h"
#include "Utilities/Files.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

namespace tarrowin::testing {
namespace {

using InfoWindowScreenshotTest = ApplicationFixture;

// The labels a user reads, visible in the window and without a text.
QStringList emptyLabels(const QWidget* window) {
    QStringList empty;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Text made of spaces alone counts as empty, while a label with a picture needs no text. A
        // label without an object name still adds an entry to the list.
        if (label->isVisibleTo(window) && label->text().trimmed().isEmpty() && label->pixmap().isNull()) {
            empty.append(label->objectName());
        }
    }
    return empty;
}

QString nameOf(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    // One call to arg fills the three markers in a single pass, so a label whose own text holds %1
    // comes out as written. The text stays empty for widgets that are neither labels nor buttons.
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(30));
}

// The controls a user sees and reads in the window's sections and button bar, each with the part of it that is
// on screen: its rectangle in the window's coordinates, cut by every ancestor (a scrolled-away control shows
// nothing).
std::vector<std::pair<const QWidget*, QRect>> shownControls(const QWidget* window) {
    std::vector<std::pair<const QWidget*, QRect>> controls;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // A line edit inside a combo box or a token field is left out, as its parent already
        // stands for it in the list.
        const bool control =
            qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
            qobject_cast<const QComboBox*>(widget) || qobject_cast<const TokenField*>(widget) ||
            (qobject_cast<const QLineEdit*>(widget) && !qobject_cast<const QComboBox*>(widget->parent()) &&
             !qobject_cast<const TokenField*>(widget->parent()));
        if (!control || !widget->isVisibleTo(window) || qobject_cast<const QToolBar*>(widget->parentWidget())) {
            continue;
        }
        // The rectangle shrinks with each parent below the window. A control at y 500 with a
        // height of 20, in a viewport that ends after row 509, keeps rows 500 to 509; in one that
        // ends after row 489 nothing is left and the control is not listed.
        QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
        for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != window;
             ancestor = ancestor->parentWidget()) {
            shown &= QRect(ancestor->mapTo(window, QPoint(0, 0)), ancestor->size());
        }
        if (!shown.isEmpty()) {
            controls.emplace_back(widget, shown);
        }
    }
    return controls;
}

// Compares each pair once, as b starts after a, and uses the clipped rectangles, so parts scrolled
// out of view cannot collide with other controls. Rectangles that only touch do not count: columns
// 0 to 9 and 10 to 19 share no pixel.
QStringList overlaps(const QWidget* window) {
    const auto controls = shownControls(window);
    QStringList found;
    for (std::size_t a = 0; a < controls.size(); ++a) {
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const QWidget* first = controls[a].first;
            const QWidget* second = controls[b].first;
            if (first->isAncestorOf(second) || second->isAncestorOf(first)) {
                continue;
            }
            if (controls[a].second.intersects(controls[b].second)) {
                found.append(nameOf(first) + QStringLiteral(" overlaps ") + nameOf(second));
            }
        }
    }
    return found;
}

// Labels and buttons whose text does not fit their width (or, wrapped, their height).
QStringList cutTexts(const QWidget* window) {
    QStringList cut;
    // The clipped rectangle only decides which controls are listed. The fit is measured on the
    // widget's own size, so a label half scrolled away is not taken for a cut one.
    for (const auto& [widget, shown] : shownControls(window)) {
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->text().isEmpty() || !label->pixmap().isNull()) {
                continue;
            }
            const QRect room = label->contentsRect();
            // A wrapped label fits when it is as high as its text needs at the present width. A
            // label on one line fits when the text's advance is within the contents rectangle, for
            // example 118 pixels of text in a room of 120.
            const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                : label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
            if (!fits) {
                cut.append(nameOf(label));
            }
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width()) {
                cut.append(nameOf(button));
            }
        }
    }
    return cut;
}

// Writes the picture to a screenshots folder beside the scratch folder, replacing one of the same
// name. A failed ASSERT leaves only this function: the test is marked as failed, but the caller
// goes on.
void saveScreenshot(QWidget* window, const QString& name) {
    const QString screenshots =
        QDir(QStringLiteral(TARROWIN_TEST_SCRATCH)).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(screenshots);
    const QString png = QDir(screenshots).filePath(name);
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(png));
    EXPECT_GT(QFileInfo(png).size(), 0);
}

class InfoWindowLayoutTest : public ApplicationFixture {
protected:
    // Sends the item before the window is shown, and returns null after a recorded failure. EXPECT
    // is used because ASSERT returns without a value, which does not compile in a function that
    // returns one; callers therefore check the pointer themselves.
    QWidget* openOn(const Path& item) {
        auto* controller = new InfoWindow();
        controller->core()->send(Initialized({item}));
        controller->showWindow();
        toolbar = controller->toolbar()->toolbar();
        QWidget* window = controller->window();
        EXPECT_NE(window, nullptr);
        if (window) {
            // The total size arrives from the background.
            EXPECT_TRUE(waitUntil([&] {
                const auto* size = window->findChild<QLabel*>(QStringLiteral("totalSizeField"));
                return size && size->text() != QStringLiteral("Calculating...");
            }));
        }
        return window;
    }
    // The condition never holds, so the wait runs to its limit of 50, which gives pending layout
    // work time to finish.
    void settle() {
        waitUntil([] { return false; }, 50);
    }

    QToolBar* toolbar = nullptr;
};

TEST_F(InfoWindowScreenshotTest, AFileWithEveryClassicAttributeFillsEveryLabel) {
    const QString location = file("Read Me.txt", "A text to read before anything else.\n");
    setCodes(location, "TEXT", "ttxt");
    setAttribute(location, "user.xdg.tags", "Red,Green");
    // The string resource is a length byte of 5 followed by the five letters of Hello, hence the
    // explicit size of 6.
    setAttribute(location, "user.com.apple.ResourceFork",
                 resourceFork({{"vers", versionResource("1.2", "1.2, the readable edition")},
                               {"STR ", QByteArray("\x05Hello", 6)}}));
    const Path item = pathOf(location);
    Files::setComment(item, QStringLiteral("Keep this next to the installer."));

    auto* controller = new InfoWindow();
    controller->core()->send(Initialized({item}));
    controller->showWindow();
    QWidget* window = controller->window();
    ASSERT_NE(window, nullptr);
    // The total size arrives from the background.
    ASSERT_TRUE(waitUntil([&] {
        const auto* size = window->findChild<QLabel*>(QStringLiteral("totalSizeField"));
        return size && size->text() != QStringLiteral("Calculating...");
    }));

    EXPECT_EQ(emptyLabels(window), QStringList());
    const auto* comments = window->findChild<QLabel*>(QStringLiteral("commentsField"));
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->text(), QStringLiteral("Keep this next to the installer."));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("versionField"))->text(), QStringLiteral("1.2"));
    EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("typeCodeField"))->currentText(), QStringLiteral("TEXT"));
    saveScreenshot(window, QStringLiteral("InfoWindow.png"));
}

TEST_F(InfoWindowLayoutTest, AtTheDefaultSizeEveryToolbarItemShowsWithAnIconOfTheTheme) {
    QWidget* window = openOn(pathOf(file("plain.txt")));
    ASSERT_NE(window, nullptr);
    settle();
    const QList<QAction*> items = toolbar->actions();
    ASSERT_EQ(items.size(), 9);
    for (QAction* item : items) {
        const QWidget* button = toolbar->widgetForAction(item);
        ASSERT_NE(button, nullptr) << item->text().toStdString();
        // A toolbar that is too narrow hides the buttons that do not fit and offers them behind an
        // arrow, so visibility tells whether the default width is enough.
        EXPECT_TRUE(button->isVisible()) << item->text().toStdString() << " is behind the overflow";
        EXPECT_TRUE(toolbar->rect().contains(button->geometry())) << item->text().toStdString();
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
        // An icon loaded from a file has no theme name and would fail here even though it is not
        // null.
        EXPECT_TRUE(QIcon::hasThemeIcon(item->icon().name()))
            << item->text().toStdString() << ": " << item->icon().name().toStdString();
    }
    for (const QWidget* extension : toolbar->findChildren<QWidget*>(QStringLiteral("qt_toolbar_ext_button"))) {
        EXPECT_FALSE(extension->isVisible()) << "the overflow arrow shows";
    }
    // The toolbar names the file manager's information as the menu does.
    EXPECT_EQ(items.at(2)->text(), QStringLiteral("Finder Info"));
    EXPECT_EQ(overlaps(window), QStringList());
    EXPECT_EQ(cutTexts(window), QStringList());
}

TEST_F(InfoWindowLayoutTest, AtTheMinimumSizeTheSectionsScrollWithNothingCutOrOverlapping) {
    const QString location = file("Read Me.txt", "A text to read before anything else.\n");
    setCodes(location, "TEXT", "ttxt");
    setAttribute(location, "user.xdg.tags", "Red,Green");
    const Path item = pathOf(location);
    const QString comment = QStringLiteral(
        "Keep this next to the installer, and read it before you run anything: it says which settings change. "
        "The second line of the comment goes on about the backups the installer makes before it starts. "
        "A third line of text tells about the licence of the program and where to find its full wording. "
        "And a fourth one ends the comment here, after which the check boxes follow.");
    Files::setComment(item, comment);
    QWidget* window = openOn(item);
    ASSERT_NE(window, nullptr);

    // It fits a 1366x768 screen with room for a panel, however tall its sections are.
    const QSize smallest = window->minimumSizeHint();
    EXPECT_LE(smallest.width(), 1366);
    // 96 pixels are kept free, so the smallest height may be 672 at most.
    EXPECT_LE(smallest.height(), 768 - 96);

    window->resize(smallest);
    settle();
    auto* sections = window->findChild<QScrollArea*>(QStringLiteral("sectionsScrollArea"));
    ASSERT_NE(sections, nullptr);
    EXPECT_TRUE(sections->verticalScrollBar()->isVisible());
    // The sections keep the height they need: the scroll area scrolls rather than squeezing them.
    const QWidget* contents = sections->widget();
    EXPECT_GE(contents->height(), contents->minimumSizeHint().height());
    const auto* comments = window->findChild<QLabel*>(QStringLiteral("commentsField"));
    ASSERT_NE(comments, nullptr);
    EXPECT_EQ(comments->text(), comment);
    EXPECT_GE(comments->height(), comments->heightForWidth(comments->width()));
    // A check apart from heightForWidth, which asks for less when the label is wide enough for
    // fewer lines: at a line spacing of 17 pixels the label must be at least 68 high.
    EXPECT_GE(comments->height(), 4 * comments->fontMetrics().lineSpacing());

    const auto* apply = window->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(window->rect().contains(QRect(apply->mapTo(window, QPoint(0, 0)), apply->size())));

    // Scrolled through from top to bottom, nothing is cut or overlaps.
    for (const int position : {sections->verticalScrollBar()->minimum(), sections->verticalScrollBar()->maximum() / 2,
                               sections->verticalScrollBar()->maximum()}) {
        // A maximum of 400 gives stops at 0, 200 and 400. The helpers see only the controls in
        // view, so the checks are repeated at each stop, after the layout has settled.
        sections->verticalScrollBar()->setValue(position);
        settle();
        EXPECT_EQ(overlaps(window), QStringList()) << "scrolled to " << position;
        EXPECT_EQ(cutTexts(window), QStringList()) << "scrolled to " << position;
    }
    sections->verticalScrollBar()->setValue(0);
    saveScreenshot(window, QStringLiteral("InfoWindowMinimum.png"));
}

TEST_F(InfoWindowLayoutTest, TheSectionsShareOneColumnOfCaptionsAndOfValues) {
    QWidget* window = openOn(pathOf(file("aligned.txt")));
    ASSERT_NE(window, nullptr);
    settle();
    std::set<int> captionEdges;
    std::set<int> valueEdges;
    for (const char* caption : {"Kind:", "Tags:", "Comments:", "Owner:", "Everyone:"}) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text() == QLatin1String(caption)) {
                // Captions are compared by their right edge: one at x 20 with a width of 80 and
                // one at x 40 with a width of 60 both give 100, a single entry in the set.
                captionEdges.insert(label->mapTo(window, QPoint(label->width(), 0)).x());
            }
        }
    }
    EXPECT_EQ(captionEdges.size(), 1U);
    for (const char* value : {"kindLabel", "tagTokenField", "typeCodeField", "versionField", "backupDatePopup",
                              "ownerPopup", "globalPermissionsPopup"}) {
        const auto* widget = window->findChild<QWidget*>(QLatin1String(value));
        ASSERT_NE(widget, nullptr) << value;
        valueEdges.insert(widget->mapTo(window, QPoint(0, 0)).x());
    }
    EXPECT_EQ(valueEdges.size(), 1U) << "values start at " << valueEdges.size() << " different x positions";
}

} // namespace
} // namespace tarrowin::testing
