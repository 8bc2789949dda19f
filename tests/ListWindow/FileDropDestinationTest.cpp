/*
 * Sends hand-made drag and drop events to the drop area of a List window and checks the action
 * taken, the rows that appear and the log. The fixture shows a window and finds its area by object
 * name; the drop helper sends an enter event, then a drop event, and returns nothing when the drop
 * was refused. Rows may arrive after the drop call returns, so tests wait for them, and where none
 * are expected the event loop runs before the rows are read. One test uses an area without a
 * window, whose receiver holds the list's store weakly.
 */
#include "Helpers/LogCapture.h"
#include "Helpers/WaitFor.h"
#include "ListFixture.h"
#include "ListWindow/FileDropDestination.h"
#include "ListWindow/ListWindow.h"
#include "ListWindow/ListWindowEvents.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace tarrowin::testing {
namespace {

class FileDropDestinationTest : public ListApplicationFixture {
protected:
    void SetUp() override {
        ListApplicationFixture::SetUp();
        list = new ListWindow();
        list->showWindow();
        area = list->window()->findChild<FileDropDestination*>(QStringLiteral("dragAndDropDestination"));
        // A fatal failure in SetUp keeps the test body from running, so drop can use area without
        // checking it for null.
        ASSERT_NE(area, nullptr);
    }

    // Drops the data on the area as a file manager offering the given actions would; the action taken.
    std::optional<Qt::DropAction> drop(QMimeData& data, QWidget* target = nullptr) {
        target = target ? target : area;
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        const QPointF where(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(where.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        // A move is proposed on purpose: the area has to replace it with another action, since a
        // source told that its files were moved may delete the originals.
        enter.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(target, &enter);
        // The enter event must be accepted whatever the data holds, even for words or an image.
        // Refusal is decided at the drop.
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_NE(enter.dropAction(), Qt::MoveAction);
        QDropEvent dropped(where, offered, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(target, &dropped);
        if (!dropped.isAccepted()) {
            return std::nullopt;
        }
        return dropped.dropAction();
    }

    std::vector<QString> rows() const { return rootNames(list->core()->currentState()); }

    ListWindow* list = nullptr;
    FileDropDestination* area = nullptr;
};

TEST_F(FileDropDestinationTest, DroppedFilesAreAppendedInTheDragsOrderAsACopyNeverAMove) {
    file("one.txt");
    file("two.txt");
    // two.txt is listed before the drop, so the drop of two files must give three rows: an item
    // already in the list is added again, not merged.
    list->core()->send(ItemsAddedEvent(paths({"two.txt"})));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("two.txt"))),
                  QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("one.txt")))});
    EXPECT_EQ(drop(data), Qt::CopyAction);
    ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }));
    EXPECT_EQ(rows(),
              (std::vector<QString>{QStringLiteral("two.txt"), QStringLiteral("two.txt"), QStringLiteral("one.txt")}));
    // The title has its own wait because it may be updated later than the rows it counts.
    EXPECT_TRUE(waitFor([&] { return list->window()->windowTitle() == QStringLiteral("Items: 3"); }));
}

TEST_F(FileDropDestinationTest, AddressesThatAreNoLocalFilesAreSkippedWithAWarningAndANameKeepsItsBytes) {
    LogCapture log;
    // The byte E9 on its own is not valid UTF-8, so this name cannot pass through a QString
    // unharmed. It is kept as bytes on its way to the disk, into the drag data and in the
    // comparison below.
    const QByteArray oddName = QByteArray("caf\xe9.txt");
    const QByteArray oddPath = QFile::encodeName(folder) + '/' + oddName;
    ::close(::open(oddPath.constData(), O_CREAT | O_WRONLY, 0644));
    file("kept.txt");
    QMimeData data;
    // The list is written by hand because setUrls could not carry a comment line or a line that is
    // no address. Of the five lines two name local files, hence two rows. Percent-encoding leaves
    // the slashes alone and turns the odd byte into %E9.
    data.setData(QStringLiteral("text/uri-list"),
                 "# a comment\r\nhttps://example.org/page\r\nfile://" + oddPath.toPercentEncoding("/") +
                     "\r\nnot an address\r\n" +
                     QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("kept.txt"))).toEncoded() + "\r\n");
    EXPECT_TRUE(drop(data).has_value());
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }));
    const Path first = list->core()->currentState().dataSource->rootRow(0)->source();
    EXPECT_EQ(first.url().lastComponentBytes(), oddName);
    EXPECT_EQ(rows().back(), QStringLiteral("kept.txt"));
    EXPECT_TRUE(log.contains(QStringLiteral("unsupported entry type. type=https")));
}

TEST_F(FileDropDestinationTest, ADropThatYieldsNoFileIsRefused) {
    LogCapture log;
    // Plain text is a type the area reads, as the path cases further down show, so these words
    // fail for want of a file, while image/png is no type it can use. The two refusals have
    // messages of their own, both checked below.
    QMimeData text;
    text.setText(QStringLiteral("just some words"));
    EXPECT_FALSE(drop(text).has_value());
    QMimeData image;
    image.setData(QStringLiteral("image/png"), "png");
    EXPECT_FALSE(drop(image).has_value());
    // Gives rows that might still arrive the time to show up, as an empty list right after the
    // drop would prove little.
    letEventsRun(20);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("no files dropped")));
    EXPECT_TRUE(log.contains(QStringLiteral("no supported pasteboard type available.")));
    EXPECT_TRUE(log.contains(QStringLiteral("dragging entered view.")));
}

TEST_F(FileDropDestinationTest, ADropHandedOverAfterTheListHasGoneAddsNothing) {
    file("late.txt");
    FileDropDestination orphan;
    orphan.resize(20, 20);
    orphan.show();
    {
        // This is the only strong reference to the store taken here, and it ends with the block.
        // The receiver's weak pointer does not prolong it, so the drop below comes when the list
        // is gone.
        auto core = ListWindowStore::create(ListWindowState());
        struct Receiver : FileDropDelegate {
            std::weak_ptr<ListWindowStore> core;
            void dropped(const std::vector<FileUrl>& files) override {
                // lock gives null once the store has gone, and the files are then dropped without
                // effect; otherwise alive keeps the store through the call.
                if (auto alive = core.lock()) {
                    ListWindow::addDropped(alive, files);
                }
            }
        };
        auto receiver = std::make_shared<Receiver>();
        receiver->core = core;
        orphan.setDelegate(receiver);
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("late.txt")))});
    // The drop is still accepted: the answer depends on the data, not on whether a list is left to
    // take the files.
    EXPECT_TRUE(drop(data, &orphan).has_value());
    // Lets work that the drop may have put on the pool end before the data and the area go out of
    // scope.
    QThreadPool::globalInstance()->waitForDone();
}

TEST_F(FileDropDestinationTest, TextPathsAndSpacedUrlsAddTheirItemsAndANulOrAnEncodedSlashInANameIsRefused) {
    file("two words.txt");
    file("victim");
    file("plain.txt");
    directory("a");
    file("a/b");
    const QByteArray root = QFile::encodeName(folder);
    // Empty rows mean that the drop must be refused; a null logged means that no message is looked
    // for.
    struct DropCase {
        const char* type;
        QByteArray data;
        std::vector<QString> rows;
        const char* logged;
    };
    // The refused names are chosen so that a careless reading would find a real file. Cut at the
    // NUL, victim%00.txt becomes victim, which exists; with its slash decoded, a%2Fb becomes a/b,
    // which exists too. Both spellings of the escape are tried. In the text case the NUL is
    // appended with an explicit length, since a literal would end there.
    const std::vector<DropCase> cases = {
        {"text/plain",
         root + "/plain.txt\n" + root + "/two words.txt\r\n",
         {QStringLiteral("plain.txt"), QStringLiteral("two words.txt")},
         nullptr},
        {"text/uri-list", "file://" + root + "/two words.txt\r\n", {QStringLiteral("two words.txt")}, nullptr},
        {"text/uri-list", "file://" + root + "/victim%00.txt\r\n", {}, "refused a dropped file whose name holds a NUL"},
        {"text/uri-list", "file://" + root + "/a%2Fb\r\n", {}, "refused a dropped file whose name holds a NUL"},
        {"text/uri-list", "file://" + root + "/a%2fb\r\n", {}, "refused a dropped file whose name holds a NUL"},
        {"text/plain",
         root + "/victim" + QByteArray(1, '\0') + ".txt\n",
         {},
         "refused a dropped path that holds a NUL"},
    };
    for (const DropCase& example : cases) {
        SCOPED_TRACE(example.data.toStdString());
        // All cases share one window, so the rows of the case before are taken out first.
        list->core()->send(ItemsRemovedEvent(list->core()->currentState().dataSource->rootPaths(), false));
        // A fresh capture for each case keeps a message of an earlier case from satisfying this
        // one.
        LogCapture log;
        QMimeData data;
        data.setData(QString::fromLatin1(example.type), example.data);
        EXPECT_EQ(drop(data).has_value(), !example.rows.empty());
        if (!example.rows.empty()) {
            // The result is not checked here, because the comparison below reports the differing
            // rows. The events run in between also reveal a row too many that arrives late.
            waitFor([&] { return rows() == example.rows; });
        }
        letEventsRun(20);
        EXPECT_EQ(rows(), example.rows);
        if (example.logged) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(example.logged)));
        }
    }
}

} // namespace
} // namespace tarrowin::testing
