/*
 * Checks two view helpers with real widgets. A hand-written form is loaded into a view, which must
 * then keep the built root widget at its own full size, and a selection made out of order in a
 * tree must come back in the order of the rows on screen.
 */
#include "Utilities/ItemViewSelection.h"
#include "Utilities/XibDefinedView.h"

#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tarrowin;

namespace {

// What uic makes of an interface file: a class that builds the interface into a widget.
struct LocationForm {
    QLabel* name = nullptr;
    void setupUi(QWidget* root) {
        auto* layout = new QVBoxLayout(root);
        name = new QLabel(QStringLiteral("Location"), root);
        layout->addWidget(name);
    }
};

class LocationView : public QWidget, public XibDefinedView {
public:
    bool loadForm() { return load(this, form); }
    // Passes a null view to reach the refusal path, after which rootView() must still be null.
    bool installNothing() { return install(this, nullptr); }
    LocationForm form;
};

QStringList texts(const QModelIndexList& items) {
    QStringList result;
    for (const auto& item : items) {
        result.append(item.data().toString());
    }
    return result;
}

} // namespace

TEST(XibDefinedView, TheLoadedViewFillsItsOwnerAtEverySize) {
    LocationView view;
    ASSERT_TRUE(view.loadForm());
    ASSERT_NE(view.rootView(), nullptr);
    EXPECT_EQ(view.form.name->parentWidget(), view.rootView());
    view.resize(300, 80);
    view.show();
    EXPECT_EQ(view.rootView()->geometry(), QRect(0, 0, 300, 80));
    view.resize(420, 130);
    // Qt may put off a layout pass until events are handled. Activating the layout applies it now,
    // so the geometry can be compared without running an event loop.
    view.layout()->activate();
    EXPECT_EQ(view.rootView()->geometry(), QRect(0, 0, 420, 130));
}

TEST(XibDefinedView, WithoutAViewNothingIsInstalled) {
    LocationView view;
    EXPECT_FALSE(view.installNothing());
    EXPECT_EQ(view.rootView(), nullptr);
}

TEST(ItemViewSelection, ListsTheSelectedRowsFromTheTopDown) {
    QStandardItemModel model;
    for (int row = 0; row < 10; ++row) {
        model.appendRow(new QStandardItem(QStringLiteral("row %1").arg(row)));
    }
    model.item(2)->appendRow(new QStandardItem(QStringLiteral("inside 2")));
    QTreeView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    EXPECT_TRUE(selectedItems(view).isEmpty());

    // Selected in neither rising nor falling order, so the expected result can't simply be the
    // order of selection.
    for (const int row : {5, 2, 9}) {
        view.selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The child has row number 0 within its parent. Sorting by row number alone would put it
    // before row 2, but it must follow its parent and come before row 5. The branch is never
    // expanded, so a selected child counts even while collapsed.
    view.selectionModel()->select(model.index(0, 0, model.index(2, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(texts(selectedItems(view)), (QStringList{QStringLiteral("row 2"), QStringLiteral("inside 2"),
                                                       QStringLiteral("row 5"), QStringLiteral("row 9")}));
}
