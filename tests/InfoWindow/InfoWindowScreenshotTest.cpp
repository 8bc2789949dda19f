#include "InfoWindow/InfoWindow.h"
#include "InfoWindow/InfoWindowEvents.h"
#include "SectionFixture.h"
#include "Utilities/Files.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace tarrowin::testing {
namespace {

using InfoWindowScreenshotTest = ApplicationFixture;

// The labels a user reads, visible in the window and without a text.
QStringList emptyLabels(const QWidget* window) {
    QStringList empty;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window) && label->text().trimmed().isEmpty() && label->pixmap().isNull()) {
            empty.append(label->objectName());
        }
    }
    return empty;
}

TEST_F(InfoWindowScreenshotTest, AFileWithEveryClassicAttributeFillsEveryLabel) {
    const QString location = file("Read Me.txt", "A text to read before anything else.\n");
    setCodes(location, "TEXT", "ttxt");
    setAttribute(location, "user.xdg.tags", "Red,Green");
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
    window->resize(window->sizeHint().expandedTo(QSize(560, 720)));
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

    const QString screenshots = QDir(QStringLiteral(TARROWIN_TEST_SCRATCH)).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(screenshots);
    const QString png = QDir(screenshots).filePath(QStringLiteral("InfoWindow.png"));
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(png));
    EXPECT_GT(QFileInfo(png).size(), 0);
}

} // namespace
} // namespace tarrowin::testing
