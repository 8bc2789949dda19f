#pragma once

#include <QTreeView>

namespace tarrowin {

// The List window's outline. The list is no drag source, so a click on one row of several selected ones
// selects that row alone, as the user expects, instead of editing its name while the others stay selected
// (the next command would act on rows the user meant to leave). A click on the one selected row still edits it.
class ListOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit ListOutlineView(QWidget* parent = nullptr);

    using QTreeView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};

} // namespace tarrowin
