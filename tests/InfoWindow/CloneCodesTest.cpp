/*
 * Checks how type and creator codes are taken from another item into the Info window's pending
 * changes. Most steps call the cloning directly with a source path and compare the store's
 * changes; one test goes through the file chooser and watches the access times of the listed
 * files. Cloning by itself only fills the pending changes, and the codes on disk change when those
 * are accepted.
 */
#include "InfoWindow/AcceptChanges.h"
#include "InfoWindow/CloneCodes.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/OpenPanel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QListView>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace tarrowin::testing {
namespace {

class CloneCodesTest : public InfoWindowFixture {
protected:
    // A store showing one item, ready to receive changes. Nothing else is attached to it, so the
    // tests read the outcome from its current state.
    std::shared_ptr<InfoWindowStore> windowOn(const Path& path) {
        InfoWindowState state;
        state.react(Initialized({path}));
        return InfoWindowStore::create(state);
    }

    // Reads the codes afresh from the file system and not from the store, so it tells what was
    // really written. A code the item lacks is nullopt.
    static std::pair<std::optional<QString>, std::optional<QString>> codesOf(const Path& path) {
        const auto finder = path.fileSystem().finderAttributes(path);
        return {finder->typeCode(), finder->creatorCode()};
    }
};

TEST_F(CloneCodesTest, TakesTheChosenItemsCodesAsPendingChanges) {
    const QString shownLocation = file("shown");
    setCodes(shownLocation, "TEXT", "ttxt");
    const QString sourceLocation = file("source");
    setCodes(sourceLocation, "APPL", "ttxt");
    const Path shown = pathOf(shownLocation);
    const Path source = pathOf(sourceLocation);

    // The changes expected for one choice of codes. Both files have the creator ttxt, so cloning
    // it is no change, and cloning both codes leaves just the type, from TEXT to APPL.
    struct Case {
        const char* description;
        CloneCodes::Codes codes;
        std::map<EditableField, FieldValue> expected;
    };
    const std::vector<Case> cases = {
        {"the type", CloneCodes::Codes::type, {{EditableField::typeCode, QStringLiteral("APPL")}}},
        {"the creator equals the shown item's", CloneCodes::Codes::creator, {}},
        {"both", CloneCodes::Codes::typeAndCreator, {{EditableField::typeCode, QStringLiteral("APPL")}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // A new store for each case, or the type taken in the first case would still be pending in
        // the second.
        auto core = windowOn(shown);
        CloneCodes::cloneFrom(testCase.codes, source, core);
        EXPECT_EQ(core->currentState().changes, testCase.expected);
    }
}

// Looking through the folders of the chooser changes nothing on disk: no file's contents are read for its icon or
// kind, so no access time moves.
TEST_F(CloneCodesTest, TheChooserReadsNoFileSoNoAccessTimeChanges) {
    // Two of the names have no extension, so their kind could be found only by reading the
    // contents. A chooser that did so would be caught by these files.
    const std::vector<QString> listed = {file("picture.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4)),
                                         file("script", "#!/bin/sh\n"), file("notes.txt", "text"),
                                         file("no-extension", "%PDF-1.4\n")};
    // A day old and before the modification: the file system's relatime then records any read.
    const timespec old[2] = {{1600000000, 0}, {1700000000, 0}};
    // The first time is the access time and the second the modification time. This comes after the
    // files are written, since writing would replace the modification time.
    for (const QString& location : listed) {
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(location).constData(), old, 0), 0);
    }
    // Reading a file's status does not count as access. Whole seconds are precise enough, because
    // a real read would move the time from the old value to the present.
    const auto accessTimes = [&listed] {
        std::vector<long long> times;
        for (const QString& location : listed) {
            struct stat facts {};
            ::stat(QFile::encodeName(location).constData(), &facts);
            times.push_back(facts.st_atim.tv_sec);
        }
        return times;
    };
    const std::vector<long long> before = accessTimes();

    const QString shown = file("shown");
    // Returns while the panel is still open, which is why the panel can be looked up among the
    // visible top-level widgets afterwards.
    CloneCodes::chooseAndClone(CloneCodes::Codes::type, windowOn(pathOf(shown)));
    OpenPanel* panel = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<OpenPanel*>(widget); candidate && candidate->isVisible()) {
            panel = candidate;
        }
    }
    ASSERT_NE(panel, nullptr);
    // The detail view has a column for the kind, so it asks more about each file than a plain list
    // does.
    panel->setViewMode(QFileDialog::Detail);
    panel->setDirectory(folder);
    // Long enough for the panel to list the folder and draw every row, with its icon and kind.
    QDeadlineTimer deadline(1500);
    while (!deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Painting is what makes a view ask for the icons and texts of its rows. The views are
        // looked up again in each pass and repainted at once, without waiting for a paint event.
        for (QAbstractItemView* view : panel->findChildren<QAbstractItemView*>()) {
            view->viewport()->repaint();
        }
    }
    panel->reject();
    EXPECT_EQ(accessTimes(), before);
}

TEST_F(CloneCodesTest, AFolderGivesNoCodesAndApplyingThemClearsTheShownItems) {
    const QString shownLocation = file("shown");
    setCodes(shownLocation, "TEXT", "ttxt");
    const Path shown = pathOf(shownLocation);
    const Path folderPath = pathOf(directory("a folder"));

    auto core = windowOn(shown);
    CloneCodes::cloneFrom(CloneCodes::Codes::typeAndCreator, folderPath, core);
    // An empty value is a pending change that clears the code. It differs from having no entry,
    // which would leave the code of the shown item alone.
    const FieldChanges expected = {{EditableField::typeCode, FieldValue()}, {EditableField::creatorCode, FieldValue()}};
    EXPECT_EQ(core->currentState().changes, expected);

    core->run(AcceptChanges());
    EXPECT_FALSE(core->currentState().applyFailure);
    EXPECT_EQ(codesOf(shown), (std::pair<std::optional<QString>, std::optional<QString>>{}));
}

} // namespace
} // namespace tarrowin::testing
