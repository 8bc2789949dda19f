/*
 * Applies an info window's pending changes to real items in a scratch folder and checks both the
 * window's state and the disk afterwards. A test builds a store holding one path and a map of
 * changes, then calls AcceptChanges::apply for its result or runs the action on the store. Success
 * leaves no pending changes and no applyFailure; refusal or failure sets applyFailure, keeps the
 * edits pending and should leave the item as it was. Most of the disk checks compare OnDisk
 * snapshots, which are read through the default file system even when the path belongs to a
 * FailingFileSystem.
 */
#include "FailingFileSystem.h"
#include "InfoWindow/AcceptChanges.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"
#include "Models/FilePermissions.h"
#include "Platform/HiddenFlag.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/MutableAppleAttributes.h"

#include <QFileInfo>

namespace tarrowin::testing {
namespace {

// What Apply may touch on disk, read back after it ran.
struct OnDisk {
    // False when either attribute record could not be read. The other members then hold their
    // defaults, so two snapshots of unreadable items compare equal.
    bool exists;
    FileTime modified;
    bool invisible;
    // No value means that the item has no such code, which is what clearing a code in the window
    // must lead to.
    std::optional<QString> typeCode;
    std::optional<QString> creatorCode;
    std::optional<QString> comment;

    // Rebuilds the path on the default file system from its URL, so a snapshot of an item under
    // test does not pass through the file system that is made to fail.
    static OnDisk of(const Path& path) {
        FileSystem& fileSystem = FileSystems::defaultSystem();
        const Path plain(fileSystem, path.url());
        const auto basic = fileSystem.basicAttributes(plain);
        const auto finder = fileSystem.finderAttributes(plain);
        if (!basic || !finder) {
            return {false, {}, false, {}, {}, {}};
        }
        // The values are matched to the members by position. The codes and the comment share one
        // type, so swapping them would still compile.
        return {true,
                basic->lastModifiedDate(),
                basic->isInvisible(),
                finder->typeCode(),
                finder->creatorCode(),
                finder->comments()};
    }

    // Compares all six members, so one equality check covers the date, the flag, both codes and
    // the comment. Access and creation dates are not members and may differ unnoticed.
    friend bool operator==(const OnDisk&, const OnDisk&) = default;
};

class AcceptChangesTest : public InfoWindowFixture {
protected:
    // A window on the item with the given pending changes, as the sections would have recorded them.
    std::shared_ptr<InfoWindowStore> windowOn(const Path& path, const FieldChanges& changes) {
        InfoWindowState state;
        // One path and its changes are all that Apply is given here; the rest of the state keeps
        // its defaults.
        state.paths = std::vector<Path>{path};
        state.changes = changes;
        return InfoWindowStore::create(state);
    }

    static void setComment(const Path& path, const QString& comment) {
        // Starts from the record on disk and replaces the comment in that copy, so codes set
        // earlier are written back with it. The record is used without a check: the item must
        // exist.
        MutableAppleAttributes finder(*path.fileSystem().finderAttributes(path));
        finder.setComments(comment);
        path.fileSystem().updateFinderAttributes(path, finder);
    }

    static const FileTime earlier;
};

// A fixed date, so that tests can ask for exact equality after the write. It is defined outside
// the class because a static const member of class type cannot get its value inside without
// inline.
const FileTime AcceptChangesTest::earlier{1'600'000'000, 0};

TEST_F(AcceptChangesTest, WritesOnlyTheBasicRecordForAVisibilityChange) {
    const QString location = file("shown");
    // No step is made to fail; this file system is used for its call counters.
    FailingFileSystem fileSystem(FailingFileSystem::Step::none);
    const Path path = pathOf(location, fileSystem);
    const OnDisk before = OnDisk::of(path);
    auto core = windowOn(path, {{EditableField::invisible, true}});

    EXPECT_TRUE(AcceptChanges::apply(core->currentState(), core));

    const InfoWindowState after = core->currentState();
    EXPECT_TRUE(after.changes.empty());
    EXPECT_EQ(after.paths, std::vector<Path>{path});
    EXPECT_FALSE(after.applyFailure);
    // One write of the basic record and none of the Finder record: a change of visibility alone
    // must not rewrite codes or comment. The modification date must come through that write
    // unchanged too.
    EXPECT_EQ(fileSystem.basicCalls(), 1);
    EXPECT_EQ(fileSystem.finderCalls(), 0);
    const OnDisk now = OnDisk::of(path);
    EXPECT_TRUE(now.invisible);
    EXPECT_EQ(now.modified, before.modified);
}

TEST_F(AcceptChangesTest, RenamesWithinTheFolderAndShowsTheNewPath) {
    const Path path = pathOf(file("old name"));
    const QString folderLocation = directory("a folder");
    const Path folderPath = pathOf(folderLocation);

    auto core = windowOn(path, {{EditableField::name, QStringLiteral("new name")}});
    // Runs as an action on the store, unlike the direct call to apply above, so the result is read
    // from the state alone.
    core->run(AcceptChanges());
    const Path renamed = pathOf(QDir(folder).filePath("new name"));
    EXPECT_EQ(core->currentState().paths, std::vector<Path>{renamed});
    EXPECT_TRUE(core->currentState().changes.empty());
    EXPECT_FALSE(QFileInfo::exists(path.url().path()));
    EXPECT_TRUE(QFileInfo::exists(renamed.url().path()));

    // A folder's path ends in "/", so the window's path equals the one any other window makes for it.
    auto folderCore = windowOn(folderPath, {{EditableField::name, QStringLiteral("renamed folder")}});
    folderCore->run(AcceptChanges());
    const Path renamedFolder = pathOf(QDir(folder).filePath("renamed folder"));
    // Checks the expected path itself. Otherwise the comparison below could pass with two paths
    // that both lack the final slash.
    EXPECT_TRUE(renamedFolder.url().hasDirectoryPath());
    EXPECT_EQ(folderCore->currentState().paths, std::vector<Path>{renamedFolder});
}

TEST_F(AcceptChangesTest, RefusesNamesThatWouldLeaveTheFolderBeforeWritingAnything) {
    const Path path = pathOf(file("item"));
    const OnDisk before = OnDisk::of(path);
    // Covers an empty name, the two dot entries, names with a separator and one with a NUL inside.
    // System calls end a path at the NUL, so that last name would reach them as "nul".
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("sub/item"),
                                QStringLiteral("../escaped"), QString(QStringLiteral("nul") + QChar(0) + "name")}) {
        SCOPED_TRACE(name.toStdString());
        // The date could be written on its own. It is pending here so that writing anything before
        // the name is checked would show in the snapshot.
        auto core =
            windowOn(path, {{EditableField::name, name}, {EditableField::modified, QVariant::fromValue(earlier)}});
        EXPECT_FALSE(AcceptChanges::apply(core->currentState(), core));
        EXPECT_TRUE(core->currentState().applyFailure);
        EXPECT_EQ(core->currentState().changes.size(), 2u);
        EXPECT_EQ(OnDisk::of(path), before);
        // Hidden entries are listed too, so a stray or renamed file of any kind is noticed. The
        // item is still the only entry, which lets the next round reuse it.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"item"});
    }
}

TEST_F(AcceptChangesTest, RefusesChangesItCannotWriteAndSaysWhich) {
    const Path path = pathOf(file("item"));
    const OnDisk before = OnDisk::of(path);
    struct Case {
        EditableField field;
        FieldValue value;
        // The words that the failure message must contain for this field.
        const char* named;
    };
    // Besides fields that cannot be written, this holds values that do not fit: an empty value for
    // the access and creation dates, and text where the modification date needs a FileTime.
    const std::vector<Case> cases = {
        {EditableField::owner, QStringLiteral("nobody"), "owner"},
        {EditableField::group, QStringLiteral("nogroup"), "group"},
        {EditableField::fileLocked, true, "lock"},
        {EditableField::nameLocked, true, "name lock"},
        {EditableField::stationary, true, "stationery"},
        {EditableField::ownerPermissions, QVariant::fromValue(FilePermissions::ownerRead), "owner's permissions"},
        {EditableField::accessed, FieldValue(), "access date"},
        {EditableField::created, FieldValue(), "creation date"},
        {EditableField::modified, QStringLiteral("yesterday"), "modification date"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.named);
        // The visibility change is one that Apply can write, so an unchanged snapshot shows that
        // one refused field holds back the whole set.
        auto core = windowOn(path, {{testCase.field, testCase.value}, {EditableField::invisible, true}});
        EXPECT_FALSE(AcceptChanges::apply(core->currentState(), core));
        const InfoWindowState after = core->currentState();
        ASSERT_TRUE(after.applyFailure);
        EXPECT_TRUE(after.applyFailure->contains(QString::fromUtf8(testCase.named)))
            << after.applyFailure->toStdString();
        // It reads as a sentence of its own after the bar's "The changes were not applied:", naming the item.
        EXPECT_TRUE(after.applyFailure->front().isUpper()) << after.applyFailure->toStdString();
        EXPECT_TRUE(after.applyFailure->contains(QStringLiteral("\u201Citem\u201D")))
            << after.applyFailure->toStdString();
        EXPECT_TRUE(after.applyFailure->endsWith(QLatin1Char('.'))) << after.applyFailure->toStdString();
        EXPECT_EQ(after.changes.size(), 2u);
        EXPECT_EQ(OnDisk::of(path), before);
    }
}

// A failing step leaves the item as it was before the Apply: dates, flags, codes and comment.
TEST_F(AcceptChangesTest, RestoresWhatItWroteWhenAStepFails) {
    struct Case {
        const char* description;
        FailingFileSystem::Step failing;
        bool failRollback;
        // Whether the item must equal its earlier snapshot. It is false for the row whose rollback
        // fails as well.
        bool restored;
    };
    const std::vector<Case> cases = {
        {"the basic record", FailingFileSystem::Step::basic, false, true},
        {"the Finder record", FailingFileSystem::Step::finder, false, true},
        {"the rename", FailingFileSystem::Step::move, false, true},
        {"the rename and then the rollback", FailingFileSystem::Step::move, true, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Two rows fail at the move and would get the same file name from the step's number; the
        // "r" keeps the rollback row on a file of its own.
        const QString location = file(QStringLiteral("item %1").arg(static_cast<int>(testCase.failing)) +
                                      (testCase.failRollback ? "r" : ""));
        setCodes(location, "TEXT", "ttxt");
        FailingFileSystem fileSystem(testCase.failing, testCase.failRollback);
        const Path path = pathOf(location, fileSystem);
        // Set through a path on the default file system, so preparing the item does not meet the
        // failing step. The snapshot must come after this and the codes, since it is the state to
        // be restored.
        setComment(pathOf(location), QStringLiteral("kept comment"));
        const OnDisk before = OnDisk::of(path);

        // Gives work to all three steps: date and visibility go to the basic record, the codes to
        // the Finder record and the name to the move. A later failure therefore has earlier writes
        // to undo.
        const FieldChanges changes = {{EditableField::modified, QVariant::fromValue(earlier)},
                                      {EditableField::invisible, true},
                                      {EditableField::typeCode, QStringLiteral("APPL")},
                                      {EditableField::creatorCode, FieldValue()},
                                      {EditableField::name, QStringLiteral("renamed %1").arg(testCase.description)}};
        auto core = windowOn(path, changes);
        EXPECT_FALSE(AcceptChanges::apply(core->currentState(), core));

        const InfoWindowState after = core->currentState();
        EXPECT_EQ(after.changes.size(), changes.size()) << "the edits stay pending";
        EXPECT_TRUE(after.applyFailure);
        EXPECT_EQ(after.paths, std::vector<Path>{path});
        const OnDisk now = OnDisk::of(path);
        EXPECT_TRUE(now.exists);
        // Holds for all rows, even without a rollback: the comment is not among the changes, so
        // writing the codes must carry it along.
        EXPECT_EQ(now.comment, QStringLiteral("kept comment"));
        if (testCase.restored) {
            EXPECT_EQ(now, before);
        } else {
            // The rename failed last, so the earlier writes are still on the item. The check asks
            // for some difference, not for particular values.
            EXPECT_NE(now, before) << "a failed rollback is only logged";
        }
    }
}

TEST_F(AcceptChangesTest, RestoresCodesAndDatesWhenTheRenameMeetsAnExistingItem) {
    const QString location = file("item");
    // Content of its own lets the end of the test prove that the rename did not replace this file.
    file("taken", "someone else's");
    setCodes(location, "TEXT", "ttxt");
    const Path path = pathOf(location);
    const OnDisk before = OnDisk::of(path);

    auto core = windowOn(path, {{EditableField::typeCode, QStringLiteral("APPL")},
                                {EditableField::modified, QVariant::fromValue(earlier)},
                                {EditableField::name, QStringLiteral("taken")}});
    core->run(AcceptChanges());

    EXPECT_TRUE(core->currentState().applyFailure);
    EXPECT_EQ(core->currentState().changes.count(EditableField::name), 1u);
    EXPECT_EQ(OnDisk::of(path), before);
    QFile taken(QDir(folder).filePath("taken"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "someone else's");
}

// The folder's ".hidden" holds the flag under the item's name, so the entry must follow the name.
TEST_F(AcceptChangesTest, AHiddenItemStaysHiddenUnderItsNewNameAndItsOldNameHidesNothing) {
    const QByteArray folderBytes = QFile::encodeName(folder);
    // Reads the list again at each call, so the checks below see its state at that moment.
    const auto listed = [&folderBytes] { return HiddenFlag::listedNames(folderBytes); };
    const Path hidden = pathOf(file("listed"));
    HiddenFlag::setListed(hidden.url().pathBytes(), true);

    windowOn(hidden, {{EditableField::name, QStringLiteral("renamed")}})->run(AcceptChanges());
    EXPECT_EQ(listed(), QList<QByteArray>{"renamed"});
    EXPECT_TRUE(OnDisk::of(pathOf(QDir(folder).filePath("renamed"))).invisible);
    // file() makes a new item under the old name; an entry left behind by the rename would hide
    // it.
    EXPECT_FALSE(OnDisk::of(pathOf(file("listed"))).invisible) << "the next item of the old name is not hidden";

    // Made invisible and renamed in one Apply.
    const Path shown = pathOf(file("shown"));
    auto both =
        windowOn(shown, {{EditableField::invisible, true}, {EditableField::name, QStringLiteral("hidden now")}});
    both->run(AcceptChanges());
    EXPECT_FALSE(both->currentState().applyFailure);
    // The entry must carry the new name, "hidden now", although the item was called "shown" when
    // its visibility was changed.
    EXPECT_EQ(listed(), (QList<QByteArray>{"renamed", "hidden now"}));

    // A rename that fails takes back the visibility it wrote.
    file("taken");
    const Path other = pathOf(file("other"));
    auto refused = windowOn(other, {{EditableField::invisible, true}, {EditableField::name, QStringLiteral("taken")}});
    refused->run(AcceptChanges());
    EXPECT_TRUE(refused->currentState().applyFailure);
    // The same two entries as before this Apply: neither "other" nor "taken" may remain listed.
    EXPECT_EQ(listed(), (QList<QByteArray>{"renamed", "hidden now"}));
    EXPECT_FALSE(OnDisk::of(other).invisible);
}

TEST_F(AcceptChangesTest, WritesCodesDatesAndFlagsTogether) {
    const QString location = file("item");
    setCodes(location, "TEXT", "ttxt");
    const Path path = pathOf(location);

    // An empty value removes the type code, while the creator code is replaced in the same write.
    // OnDisk has no member for the hidden extension, so that change is here to show that it does
    // not make Apply fail.
    auto core = windowOn(path, {{EditableField::typeCode, FieldValue()},
                                {EditableField::creatorCode, QStringLiteral("MSWD")},
                                {EditableField::modified, QVariant::fromValue(earlier)},
                                {EditableField::hiddenExtension, true}});
    core->run(AcceptChanges());

    EXPECT_FALSE(core->currentState().applyFailure);
    const OnDisk now = OnDisk::of(path);
    EXPECT_EQ(now.typeCode, std::nullopt);
    EXPECT_EQ(now.creatorCode, QStringLiteral("MSWD"));
    EXPECT_EQ(now.modified, earlier);
}

TEST_F(AcceptChangesTest, FailsForAnItemThatIsGone) {
    const QString location = file("gone");
    const Path path = pathOf(location);
    // Removed after its path was made, as when an item disappears while its window is open.
    QFile::remove(location);
    auto core = windowOn(path, {{EditableField::invisible, true}});
    EXPECT_FALSE(AcceptChanges::apply(core->currentState(), core));
    EXPECT_TRUE(core->currentState().applyFailure);
    // The failed Apply must not bring the file back into being.
    EXPECT_FALSE(QFileInfo::exists(location));
}

} // namespace
} // namespace tarrowin::testing
