/*
 * Feeds the preview table with each item's present name, an arrow and the name the rule would give
 * it. New names are computed on demand: setStrategy() only marks the rows as stale, and the first
 * request for a row's Updated cell runs the strategy and keeps the result. The rows are filled in
 * from const methods this way, so reading a cell can change the model's cache.
 */
#include "Common/RenamePreviewModel.h"

#include "Platform/Workspace.h"
#include "Common/Renaming/RenamingStrategy.h"
#include "Utilities/Localizable.h"

#include <QApplication>
#include <QStyle>

namespace tarrowin {

RenamePreviewModel::RenamePreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// Rows start without an icon or a computed name; the strategy already set stays in force for them.
void RenamePreviewModel::setItems(const std::vector<Path>& items) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(items.size());
    for (const Path& item : items) {
        m_rows.push_back(Row{item, item.url().lastComponent(), std::nullopt, false, std::nullopt, QString()});
    }
    endResetModel();
}

void RenamePreviewModel::setStrategy(std::shared_ptr<const RenamingStrategy> strategy) {
    m_strategy = std::move(strategy);
    for (Row& each : m_rows) {
        each.computed = false;
    }
    // Without rows the last index would be row -1, which is no range to announce.
    if (!m_rows.empty()) {
        // Only the Updated column is announced, because the present names and icons do not depend
        // on the rule.
        emit dataChanged(index(0, Updated), index(rowCount() - 1, Updated));
    }
}

int RenamePreviewModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so the count below a valid parent is 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RenamePreviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

// Runs the strategy at most once per row until setStrategy() or setItems() makes the row stale
// again. The index is not checked here; data() does that first.
RenamePreviewModel::Row& RenamePreviewModel::row(int index) const {
    Row& each = m_rows[static_cast<size_t>(index)];
    if (!each.computed) {
        each.computed = true;
        // Cleared before the strategy is tested, so without one the cell goes blank instead of
        // showing the name from an earlier rule.
        each.newName.reset();
        each.error.clear();
        if (m_strategy) {
            const RenamingResult computed = m_strategy->applyToItem(each.item);
            // A name the rule cannot compute stays as it is, and says why.
            each.newName = computed.succeeded() ? computed.newName() : each.name;
            if (!computed.succeeded()) {
                each.error = computed.error();
            }
        }
    }
    return each;
}

QVariant RenamePreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    switch (index.column()) {
    case Original: {
        // Read directly and not through row(), so that showing the present name does not run the
        // strategy.
        Row& each = m_rows[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            return each.name;
        }
        if (role == Qt::DecorationRole) {
            // Looked up on the first request and kept, so rows that are not asked for cost no icon
            // lookup.
            if (!each.icon) {
                each.icon = Workspace::icon(each.item.url().pathBytes());
            }
            return *each.icon;
        }
        return {};
    }
    case Action:
        if (role == Qt::DisplayRole) {
            return QStringLiteral("\u2192");
        }
        if (role == Qt::AccessibleTextRole) {
            return localized(QStringLiteral("becomes"), QStringLiteral("RenameDialog"));
        }
        if (role == Qt::TextAlignmentRole) {
            return int(Qt::AlignCenter);
        }
        return {};
    case Updated: {
        const Row& each = row(index.row());
        // A failed row has a newName as well, its present name, so the error text is what tells it
        // apart.
        const bool failed = each.newName && !each.error.isEmpty();
        if (role == Qt::DisplayRole) {
            return each.newName.value_or(QString());
        }
        if (role == Qt::AccessibleTextRole) {
            if (failed) {
                // The cell displays just the unchanged name, so the accessible text has to carry
                // the failure and its reason.
                return localized(QStringLiteral("Unable to calculate new name"), QStringLiteral("RenameDialog")) +
                       QStringLiteral(": ") + each.error;
            }
            return each.newName.value_or(QString());
        }
        if (role == Qt::ToolTipRole && failed) {
            return each.error;
        }
        if (role == Qt::DecorationRole && failed) {
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant RenamePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case Original:
        return localized(QStringLiteral("Name"), QStringLiteral("RenameDialog"));
    case Action:
        return QString();
    case Updated:
        return localized(QStringLiteral("New Name"), QStringLiteral("RenameDialog"));
    default:
        return {};
    }
}

} // namespace tarrowin
