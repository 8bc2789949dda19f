#include "Platform/Workspace.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <QFileIconProvider>
#include <QImage>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

QImage drawn(const QIcon& icon) { return icon.pixmap(32, 32).toImage(); }

} // namespace

// Lists, Info windows and the rename preview show every item with an icon, also one whose name is not UTF-8
// and so has no text form that reaches it.
TEST(WorkspaceIconTest, AnItemWhoseNameIsNotUtf8GetsTheIconOfItsKind)
{
    const QByteArray folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("icons")));
    const QByteArray file = folder + "/caf\xe9.txt";
    const QByteArray subfolder = folder + "/dossier \xff";
    const int descriptor = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
    ASSERT_EQ(::mkdir(subfolder.constData(), 0755), 0);

    const QFileIconProvider provider;
    const QImage fileIcon = drawn(Workspace::icon(file));
    const QImage folderIcon = drawn(Workspace::icon(subfolder));
    ASSERT_FALSE(fileIcon.isNull());
    ASSERT_FALSE(folderIcon.isNull());
    EXPECT_EQ(fileIcon, drawn(provider.icon(QAbstractFileIconProvider::File)));
    EXPECT_EQ(folderIcon, drawn(provider.icon(QAbstractFileIconProvider::Folder)));
    // A UTF-8 name still reaches its item.
    EXPECT_FALSE(drawn(Workspace::icon(folder)).isNull());
}
