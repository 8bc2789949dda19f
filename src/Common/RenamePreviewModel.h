#pragma once

#include "Utilities/Path.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tarrowin {

class RenamingStrategy;

// The rename dialog's live preview: one row per item with its current name and icon ("original"), the action
// ("action") and the name the rule gives it ("updated"). A new rule refreshes every row at once, but names and
// icons are worked out only for the rows a view asks for, so a long list costs no more than what is shown.
class RenamePreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Original = 0, Action = 1, Updated = 2 };

    explicit RenamePreviewModel(QObject* parent = nullptr);

    // The items; the rows follow them.
    void setItems(const std::vector<Path>& items);
    // The rule every row's new name comes from; without one there are no new names.
    void setStrategy(std::shared_ptr<const RenamingStrategy> strategy);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        Path item;
        QString name;
        std::optional<QIcon> icon;
        // Worked out on first request under the current rule.
        bool computed = false;
        std::optional<QString> newName;
        QString error;
    };

    Row& row(int index) const;

    mutable std::vector<Row> m_rows;
    std::shared_ptr<const RenamingStrategy> m_strategy;
};

} // namespace tarrowin
