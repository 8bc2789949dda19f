/*
 * Puts a model of old and new file names through two trials: ten thousand rows under a live table
 * view, and items that get no new name. Each test sets the items first and the strategy second,
 * then reads cells through index() and data(), so a new name is seen as a view would see it. A
 * counter inside the strategy tells how many names were really worked out.
 */
#include "Common/RenamePreviewModel.h"

#include "RenameFixture.h"

#include <QHeaderView>
#include <QTableView>

#include <atomic>

namespace tarrowin::testing {
namespace {

using RenamePreviewModelTest = RenameFixture;

TEST_F(RenamePreviewModelTest, ALongListWorksOutOnlyTheRowsOnShowAndEveryRowOnRequest) {
    std::vector<Path> items;
    for (int number = 0; number < 10000; ++number) {
        items.push_back(pathOf(QStringLiteral("item %1.txt").arg(number)));
    }
    int applied = 0;
    const auto strategy = std::make_shared<FunctionStrategy>([&applied](const QString& name) {
        ++applied;
        return RenamingResult::success(name.toUpper());
    });
    RenamePreviewModel model;
    model.setItems(items);
    QTableView view(&parent);
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    letEventsRun(20);

    model.setStrategy(strategy);
    letEventsRun(20);
    EXPECT_GT(applied, 0);
    // A view 300 pixels high shows a small part of the 10000 rows, so the ceiling of 200 leaves
    // room for repeated requests yet fails if the whole list is worked out.
    EXPECT_LT(applied, 200);
    applied = 0;
    model.setStrategy(strategy);
    letEventsRun(20);
    EXPECT_GT(applied, 0) << "a new rule refreshes the rows on show";
    // Row 9999 is far below the visible part; asking for its cell has to give the finished name at
    // once, with no events run in between.
    EXPECT_EQ(model.index(9999, RenamePreviewModel::Updated).data().toString(), QStringLiteral("ITEM 9999.TXT"));
    EXPECT_EQ(model.index(9999, RenamePreviewModel::Original).data().toString(), QStringLiteral("item 9999.txt"));

    model.setStrategy(nullptr);
    EXPECT_EQ(model.index(9999, RenamePreviewModel::Updated).data().toString(), QString());
}

TEST_F(RenamePreviewModelTest, ANameWithoutNewNameStaysAsItIsAndSaysWhy) {
    RenamePreviewModel model;
    model.setItems({file(QStringLiteral("keep.txt")),
                    Path(FileSystems::defaultSystem(),
                         FileUrl::fromPathBytes(QDir(folder).filePath("caf").toUtf8() + "\xe9.txt"))});
    // Were the second item's name taken from this function, it would turn into never.txt, which
    // the last checks would catch.
    model.setStrategy(std::make_shared<FunctionStrategy>([](const QString& name) {
        return name == QStringLiteral("keep.txt") ? RenamingResult::failure(QStringLiteral("bad pattern"))
                                                  : RenamingResult::success(QStringLiteral("never.txt"));
    }));
    const QModelIndex kept = model.index(0, RenamePreviewModel::Updated);
    EXPECT_EQ(kept.data().toString(), QStringLiteral("keep.txt"));
    EXPECT_EQ(kept.data(Qt::ToolTipRole).toString(), QStringLiteral("bad pattern"));
    EXPECT_FALSE(kept.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model.index(0, RenamePreviewModel::Original).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(kept.data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Unable to calculate new name: bad pattern"));

    // A name whose bytes are not UTF-8 is not rewritten through replacement characters.
    const QModelIndex latin = model.index(1, RenamePreviewModel::Updated);
    EXPECT_EQ(latin.data().toString(), model.index(1, RenamePreviewModel::Original).data().toString());
    EXPECT_FALSE(latin.data(Qt::ToolTipRole).toString().isEmpty());
}

} // namespace
} // namespace tarrowin::testing
