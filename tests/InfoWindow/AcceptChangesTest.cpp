#include "FailingFileSystem.h"
#include "InfoWindow/AcceptChanges.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"
#include "Models/FilePermissions.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/MutableAppleAttributes.h"

#include <QFileInfo>

namespace tarrowin::testing {
namespace {

// What Apply may touch on disk, read back after it ran.
struct OnDisk {
    bool exists;
    FileTime modified;
    bool invisible;
    std::optional<QString> typeCode;
    std::optional<QString> creatorCode;
    std::optional<QString> comment;

    static OnDisk of(const Path& path)
    {
        FileSystem& fileSystem = FileSystems::defaultSystem();
        const Path plain(fileSystem, path.url());
        const auto basic = fileSystem.basicAttributes(plain);
        const auto finder = fileSystem.finderAttributes(plain);
        if (!basic || !finder) {
            return {false, {}, false, {}, {}, {}};
        }
        return {true, basic->lastModifiedDate(), basic->isInvisible(), finder->typeCode(), finder->creatorCode(),
                finder->comments()};
    }

    friend bool operator==(const OnDisk&, const OnDisk&) = default;
};

class AcceptChangesTest : public InfoWindowFixture {
protected:
    // A window on the item with the given pending changes, as the sections would have recorded them.
    std::shared_ptr<InfoWindowStore> windowOn(const Path& path, const FieldChanges& changes)
    {
        InfoWindowState state;
        state.paths = {path};
        state.changes = changes;
        return InfoWindowStore::create(state);
    }

    static void setComment(const Path& path, const QString& comment)
    {
        MutableAppleAttributes finder(*path.fileSystem().finderAttributes(path));
        finder.setComments(comment);
        path.fileSystem().updateFinderAttributes(path, finder);
    }

    static const FileTime earlier;
};

const FileTime AcceptChangesTest::earlier{1'600'000'000, 0};

TEST_F(AcceptChangesTest, RefusesNamesThatWouldLeaveTheFolderBeforeWritingAnything)
{
    const Path path = pathOf(file("item"));
    const OnDisk before = OnDisk::of(path);
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("sub/item"),
                                QStringLiteral("../escaped"), QString(QStringLiteral("nul") + QChar(0) + "name")}) {
        SCOPED_TRACE(name.toStdString());
        auto core = windowOn(path, {{EditableField::name, name}, {EditableField::modified, QVariant::fromValue(earlier)}});
        EXPECT_FALSE(AcceptChanges::apply(core->currentState(), core));
        EXPECT_TRUE(core->currentState().applyFailure);
        EXPECT_EQ(core->currentState().changes.size(), 2u);
        EXPECT_EQ(OnDisk::of(path), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{"item"});
    }
}

TEST_F(AcceptChangesTest, RefusesChangesItCannotWriteAndSaysWhich)
{
    const Path path = pathOf(file("item"));
    const OnDisk before = OnDisk::of(path);
    struct Case {
        EditableField field;
        FieldValue value;
        const char* named;
    };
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
        auto core = windowOn(path, {{testCase.field, testCase.value}, {EditableField::invisible, true}});
        EXPECT_FALSE(AcceptChanges::apply(core->currentState(), core));
        const InfoWindowState after = core->currentState();
        ASSERT_TRUE(after.applyFailure);
        EXPECT_TRUE(after.applyFailure->contains(QString::fromUtf8(testCase.named))) << after.applyFailure->toStdString();
        EXPECT_EQ(after.changes.size(), 2u);
        EXPECT_EQ(OnDisk::of(path), before);
    }
}

TEST_F(AcceptChangesTest, RestoresCodesAndDatesWhenTheRenameMeetsAnExistingItem)
{
    const QString location = file("item");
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

TEST_F(AcceptChangesTest, FailsForAnItemThatIsGone)
{
    const QString location = file("gone");
    const Path path = pathOf(location);
    QFile::remove(location);
    auto core = windowOn(path, {{EditableField::invisible, true}});
    EXPECT_FALSE(AcceptChanges::apply(core->currentState(), core));
    EXPECT_TRUE(core->currentState().applyFailure);
    EXPECT_FALSE(QFileInfo::exists(location));
}

} // namespace
} // namespace tarrowin::testing
