#include "Platform/Workspace.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <QFileIconProvider>
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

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
TEST(WorkspaceIconTest, AnItemWhoseNameIsNotUtf8GetsTheIconOfItsKind) {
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

// Rows, details and Info windows tell the kinds apart by their icons, also where no desktop's platform theme
// draws them: the icon theme gives each MIME type's icon.
TEST(WorkspaceIconTest, ItemsOfDifferentKindsGetTheirKindsIconsFromTheIconTheme) {
    const QByteArray folder = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("kinds")));
    for (const char* name : {"/notes.txt", "/photo.png", "/song.mp3", "/blob.unknownkind"}) {
        const int descriptor = ::open((folder + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(descriptor, 0);
        ::close(descriptor);
    }
    const QImage text = drawn(Workspace::icon(folder + "/notes.txt"));
    const QImage image = drawn(Workspace::icon(folder + "/photo.png"));
    const QImage audio = drawn(Workspace::icon(folder + "/song.mp3"));
    const QImage folderIcon = drawn(Workspace::icon(folder));
    // Each kind its own icon: where every file gets the same page, these are all one.
    const std::vector<QImage> kinds = {text, image, audio, folderIcon};
    for (size_t one = 0; one < kinds.size(); ++one) {
        ASSERT_FALSE(kinds[one].isNull()) << one;
        for (size_t other = one + 1; other < kinds.size(); ++other) {
            EXPECT_NE(kinds[one], kinds[other]) << one << " and " << other;
        }
    }
    EXPECT_FALSE(drawn(Workspace::icon(folder + "/blob.unknownkind")).isNull());
}
