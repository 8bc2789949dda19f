#include "InfoWindow/CopyAttribute.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "InfoWindowFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarrowin::testing {
namespace {

class CopyAttributeTest : public InfoWindowFixture {
protected:
    static std::optional<QString> copied(CopyableAttribute attribute, const Path& item)
    {
        return CopyAttribute::text(attribute, item);
    }
};

TEST_F(CopyAttributeTest, CopiesPathsInSlashAndColonForms)
{
    FileSystem& fileSystem = FileSystems::defaultSystem();
    const QString location = file("a.txt");
    const Path item = pathOf(location);
    const QString volume = item.volume();
    const QStringList components = QString(location).split('/', Qt::SkipEmptyParts);
    const QString folderColons = QStringList(components.mid(0, components.size() - 1)).join(':');

    EXPECT_EQ(copied(CopyableAttribute::path, item), location);
    EXPECT_EQ(copied(CopyableAttribute::hfsPath, item), volume + ':' + components.join(':'));
    EXPECT_EQ(copied(CopyableAttribute::parent, item), folder);
    EXPECT_EQ(copied(CopyableAttribute::hfsParent, item), volume + ':' + folderColons);

    const Path root = fileSystem.rootPath();
    EXPECT_EQ(copied(CopyableAttribute::path, root), QStringLiteral("/"));
    EXPECT_EQ(copied(CopyableAttribute::hfsPath, root), root.volume());
    EXPECT_EQ(copied(CopyableAttribute::parent, root), QStringLiteral("/"));
    EXPECT_EQ(copied(CopyableAttribute::hfsParent, root), root.volume());
}

TEST_F(CopyAttributeTest, NeverCopiesForkSizesOrTheBackupDate)
{
    const Path item = pathOf(file("item"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    for (const CopyableAttribute attribute : {CopyableAttribute::forkSizes, CopyableAttribute::backupDate}) {
        InfoWindowState state;
        state.react(Initialized({item}));
        CopyAttribute(attribute).execute(state, InfoWindowStore::create(state));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    InfoWindowState state;
    state.react(Initialized({item}));
    CopyAttribute(CopyableAttribute::path).execute(state, InfoWindowStore::create(state));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), item.url().path());
}

} // namespace
} // namespace tarrowin::testing
