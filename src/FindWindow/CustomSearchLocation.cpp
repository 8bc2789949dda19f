/*
 * Lets the user choose the folders a search covers, shown as a tree of volumes with the chosen
 * folders below them. The rows live in m_includedDataSource; the tree is a picture of it that
 * reloadData rebuilds whole, and its items carry indexes back into the data. Adding and removing
 * take the same path: change the data, derive the path lists with updateIncludedPaths, send them
 * with report, then redraw. The order matters, because report sends the lists as last derived and
 * the items' indexes fit only the rows they were built from.
 */
#include "FindWindow/CustomSearchLocation.h"

#include "Components/Concurrency.h"
#include "FindWindow/FindWindowEvents.h"
#include "Platform/MountTable.h"
#include "Platform/Workspace.h"
#include "Utilities/Dialogs.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "ui_CustomSearchLocation.h"

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>

#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <variant>

namespace tarrowin {

namespace {

// Each tree item keeps the index of its volume and of its folder in its first column, with folder
// -1 for the volume's own row. The header uses the first role for its column identifiers instead.
constexpr int volumeRole = Qt::UserRole;
constexpr int folderRole = Qt::UserRole + 1;

} // namespace

// The order fixes the column numbers: 0 is the checkbox, 1 the icon and 2 the name. Code below
// uses these numbers directly, so a reordering has to change both.
const QStringList& CustomSearchLocation::columnIdentifiers() {
    static const QStringList identifiers{QStringLiteral("enabled-checkbox-column"), QStringLiteral("item-icon-column"),
                                         QStringLiteral("item-name-column")};
    return identifiers;
}

CustomSearchLocation::CustomSearchLocation() : QWidget(nullptr) {
    // The root volume's row is added before loading, since loaded ends by drawing the rows.
    m_includedDataSource.volumes.push_back(ViewModel{FileSystems::rootVolume()});
    loaded(false);
}

CustomSearchLocation::CustomSearchLocation(QWidget* parent) : QWidget(parent) {
    m_includedDataSource.volumes.push_back(ViewModel{FileSystems::rootVolume()});
    loaded(true);
}

CustomSearchLocation::~CustomSearchLocation() = default;

void CustomSearchLocation::loaded(bool fromInterface) {
    Ui::CustomSearchLocation form;
    // Without its form the widget assigns no views and connects no buttons; reloadData and
    // removeIncludedFolder test the view for this case.
    if (!load(this, form)) {
        return;
    }
    m_log.debug(fromInterface ? QStringLiteral("custom search location loaded from coder")
                              : QStringLiteral("Custom search location loaded."));
    m_includedOutlineView = form.includedOutlineView;
    m_excludedOutlineView = form.excludedOutlineView;
    m_splitView = form.splitView;
    for (int column = 0; column < columnIdentifiers().size(); ++column) {
        m_includedOutlineView->headerItem()->setData(column, volumeRole, columnIdentifiers().at(column));
    }
    m_includedOutlineView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_includedOutlineView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    // The divider cannot be dragged, and the excluded pane, which nothing fills, stays collapsed with it.
    m_splitView->setSizes({1, 0});
    // Handle 1 is the one between the two panes; Qt keeps handle 0 hidden.
    m_splitView->handle(1)->setEnabled(false);
    m_splitView->handle(1)->hide();
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);
    m_excludedOutlineView->hide();

    connect(form.addButton, &QPushButton::clicked, this, &CustomSearchLocation::addIncludedFolder);
    connect(form.removeButton, &QPushButton::clicked, this, &CustomSearchLocation::removeIncludedFolder);
    // Which volumes are open is kept in the data, because reloadData throws the items away and
    // opens the new ones from it. Folder rows have no children, so only volume rows matter here.
    connect(m_includedOutlineView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        const size_t volume = item->data(0, volumeRole).toULongLong();
        if (volume < m_includedDataSource.volumes.size()) {
            m_includedDataSource.volumes[volume].expanded = true;
        }
    });
    connect(m_includedOutlineView, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        const size_t volume = item->data(0, volumeRole).toULongLong();
        if (volume < m_includedDataSource.volumes.size()) {
            m_includedDataSource.volumes[volume].expanded = false;
        }
    });
    reloadData();
}

// Gives the content of one cell for one role, where a negative `folder` means the volume's own
// row. An invalid value means the cell has nothing for that role, and reloadData then leaves it
// unset.
QVariant CustomSearchLocation::DataSource::value(size_t volume, int folder, const QString& column, int role) const {
    const ViewModel& row = volumes.at(volume);
    const bool isVolume = folder < 0;
    if (column == QLatin1String("enabled-checkbox-column")) {
        if (role != Qt::CheckStateRole) {
            return {};
        }
        return isVolume ? row.checkState : row.children.at(size_t(folder)).second;
    }
    const Path& item = isVolume ? row.root.mountLocation : row.children.at(size_t(folder)).first;
    if (column == QLatin1String("item-icon-column")) {
        return role == Qt::DecorationRole ? QVariant(Workspace::icon(item.url().pathBytes())) : QVariant();
    }
    if (column == QLatin1String("item-name-column")) {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
            return {};
        }
        // The tool tip describes the full item, for a volume its mount location, while the cell
        // shows just the name.
        if (role == Qt::ToolTipRole) {
            return item.description();
        }
        return isVolume ? row.root.name : item.name();
    }
    return {};
}

void CustomSearchLocation::reloadData() {
    if (!m_includedOutlineView) {
        return;
    }
    // Clearing deletes the items along with their selection, so the rows are all made anew with
    // indexes that match the data.
    m_includedOutlineView->clear();
    const auto fill = [this](QTreeWidgetItem* item, size_t volume, int folder) {
        item->setData(0, volumeRole, qulonglong(volume));
        item->setData(0, folderRole, folder);
        // The checkboxes only show that every listed folder is searched: a click changes nothing.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (int column = 0; column < columnIdentifiers().size(); ++column) {
            const QString& identifier = columnIdentifiers().at(column);
            for (const int role :
                 {int(Qt::DisplayRole), int(Qt::CheckStateRole), int(Qt::DecorationRole), int(Qt::ToolTipRole)}) {
                const QVariant value = m_includedDataSource.value(volume, folder, identifier, role);
                // Setting only valid values matters for the checkbox: Qt draws one in a cell as
                // soon as it holds a check state.
                if (value.isValid()) {
                    item->setData(column, role, value);
                }
            }
        }
        // A screen reader names the checkbox and icon cells after the row.
        const QString name = item->text(2);
        item->setData(0, Qt::AccessibleTextRole, name);
        item->setData(1, Qt::AccessibleTextRole, name);
    };
    for (size_t volume = 0; volume < m_includedDataSource.volumes.size(); ++volume) {
        const ViewModel& row = m_includedDataSource.volumes[volume];
        auto* volumeItem = new QTreeWidgetItem(m_includedOutlineView);
        fill(volumeItem, volume, -1);
        for (size_t folder = 0; folder < row.children.size(); ++folder) {
            fill(new QTreeWidgetItem(volumeItem), volume, int(folder));
        }
        volumeItem->setChildIndicatorPolicy(row.children.empty() ? QTreeWidgetItem::DontShowIndicator
                                                                 : QTreeWidgetItem::ShowIndicator);
        // Opening comes after the folder rows are added. A volume without folders stays closed
        // even when its flag says open.
        volumeItem->setExpanded(row.expanded && !row.children.empty());
    }
}

// Rebuilds the list from scratch, by volume and then by folder, keeping the first of equal paths.
// The check states are not consulted, and the excluded list always ends up empty.
void CustomSearchLocation::updateIncludedPaths() {
    m_includedPaths.clear();
    for (const ViewModel& row : m_includedDataSource.volumes) {
        for (const auto& [folder, state] : row.children) {
            // A folder listed under two volumes is still searched once.
            if (std::find(m_includedPaths.begin(), m_includedPaths.end(), folder) == m_includedPaths.end()) {
                m_includedPaths.push_back(folder);
            }
        }
    }
    m_excludedPaths.clear();
}

// Sends the lists as they stand, so updateIncludedPaths has to run first. Without a reactor
// nothing is sent.
void CustomSearchLocation::report() {
    if (m_reactor) {
        m_reactor->send(SearchLocationUpdated(SearchLocation::other(m_includedPaths, m_excludedPaths)));
    }
}

void CustomSearchLocation::addIncludedFolder() {
    // The answer may come after the widget has been deleted. The guard turns null then, and it is
    // tested on the main thread right before use.
    QPointer<CustomSearchLocation> guard(this);
    Dialogs::chooseFiles(true, false, [guard](const std::vector<Path>& folders) {
        Concurrency::runOnMainThread([guard, folders] {
            if (guard) {
                guard->addFolders(folders);
            }
        });
    });
}

// Finds the row a folder belongs under, appending one when its volume has none yet. It tries the
// rows by volume name, then the mounted volumes by name, then the mount that contains the folder;
// with no such mount the result is absent. An index is returned because it stays right when a row
// is appended.
std::optional<size_t> CustomSearchLocation::volumeRowFor(const Path& folder) {
    auto& volumes = m_includedDataSource.volumes;
    const std::optional<QString> name = folder.fileSystem().volumeName(folder);
    if (name) {
        for (size_t index = 0; index < volumes.size(); ++index) {
            if (volumes[index].root.name == *name) {
                return index;
            }
        }
        for (const Volume& volume : FileSystems::mountedVolumes()) {
            if (volume.name == *name) {
                volumes.push_back(ViewModel{volume});
                return volumes.size() - 1;
            }
        }
    }
    // A folder on a file system the volume list leaves out (a tmpfs, an overlay) is listed under its own mount.
    const QList<Mount> mounts = MountTable::read();
    const std::optional<Mount> mount = MountTable::mountContaining(mounts, folder.url().pathBytes());
    if (!mount) {
        return std::nullopt;
    }
    const Volume volume{MountTable::volumeName(*mount),
                        Path(FileSystems::defaultSystem(), FileUrl::fromPathBytes(mount->mountPoint)),
                        !MountTable::isNetworkFileSystem(mount->fileSystemType)};
    // Here the whole volume is compared, not only its name, so a second folder on the same mount
    // finds the row the first one added.
    for (size_t index = 0; index < volumes.size(); ++index) {
        if (volumes[index].root == volume) {
            return index;
        }
    }
    volumes.push_back(ViewModel{volume});
    return volumes.size() - 1;
}

void CustomSearchLocation::addFolders(const std::vector<Path>& folders) {
    if (folders.empty()) {
        return;
    }
    // Rows are only appended below, so an index at or past this count marks a volume that is new
    // to the list.
    const size_t rowsBefore = m_includedDataSource.volumes.size();
    // Each folder goes under its own volume's row, so folders chosen together from several volumes are shown
    // where they lie.
    std::vector<size_t> touched;
    for (const Path& folder : folders) {
        // POSIX calls end a path at its first NUL, so such a path could lead to a different
        // folder. It is skipped and the other chosen folders are still added.
        if (folder.url().holdsNul()) {
            m_log.error(QStringLiteral("folder refused: its path holds a NUL byte."));
            continue;
        }
        const std::optional<size_t> found = volumeRowFor(folder);
        if (!found) {
            m_log.error(QStringLiteral("volume not found for selected file."));
            continue;
        }
        // The reference is taken after volumeRowFor, which may append a row and so invalidate one
        // taken earlier.
        ViewModel& row = m_includedDataSource.volumes[*found];
        const bool listed = std::any_of(row.children.begin(), row.children.end(),
                                        [&folder](const auto& child) { return child.first == folder; });
        if (!listed) {
            row.children.emplace_back(folder, Qt::Checked);
        }
        // A folder that was already listed still marks its row, so choosing it again sends the
        // lists and redraws.
        if (std::find(touched.begin(), touched.end(), *found) == touched.end()) {
            touched.push_back(*found);
        }
    }
    // When each folder was refused, the data is as before and neither an event nor a redraw is
    // needed.
    if (touched.empty()) {
        return;
    }
    updateIncludedPaths();
    report();
    for (const size_t index : touched) {
        ViewModel& row = m_includedDataSource.volumes[index];
        // A new volume opens to show what was added, and so does a row holding exactly one folder.
        // A closed row going from two folders to three stays closed, as the user left it.
        if (index >= rowsBefore || row.children.size() == 1) {
            row.expanded = true;
        }
    }
    reloadData();
}

void CustomSearchLocation::removeIncludedFolder() {
    if (!m_includedOutlineView) {
        return;
    }
    // The selected rows in row order: volume rows by their volume, folder rows by their folder.
    std::vector<std::variant<Volume, Path>> selected;
    // Volumes and folders are copied out before anything is removed, because the indexes in the
    // items no longer fit once a row is gone.
    for (QTreeWidgetItemIterator it(m_includedOutlineView); *it; ++it) {
        if (!(*it)->isSelected()) {
            continue;
        }
        const size_t volume = (*it)->data(0, volumeRole).toULongLong();
        const int folder = (*it)->data(0, folderRole).toInt();
        const ViewModel& row = m_includedDataSource.volumes.at(volume);
        if (folder < 0) {
            selected.emplace_back(row.root);
        } else {
            selected.emplace_back(row.children.at(size_t(folder)).first);
        }
    }
    if (selected.empty()) {
        return;
    }
    auto& volumes = m_includedDataSource.volumes;
    const Volume startup = FileSystems::rootVolume();
    for (const auto& choice : selected) {
        if (const auto* volume = std::get_if<Volume>(&choice)) {
            // The startup volume's row loses its folders but stays in the list; another volume's
            // row goes together with its folders.
            if (*volume == startup) {
                for (ViewModel& row : volumes) {
                    if (row.root == *volume) {
                        row.children.clear();
                    }
                }
            } else {
                std::erase_if(volumes, [volume](const ViewModel& row) { return row.root == *volume; });
            }
            continue;
        }
        const Path& folder = std::get<Path>(choice);
        // The folder is taken from each volume that lists it: left under one, it would still be
        // among the searched paths. One erase per row is enough, as addFolders lists a folder once
        // per row. A folder whose volume row was removed just before is simply not found.
        for (ViewModel& row : volumes) {
            const auto listed = std::find_if(row.children.begin(), row.children.end(),
                                             [&folder](const auto& child) { return child.first == folder; });
            if (listed != row.children.end()) {
                row.children.erase(listed);
            }
        }
    }
    // As after adding, the lists are derived before they are sent, and the redraw gives the
    // remaining rows fresh indexes.
    updateIncludedPaths();
    report();
    reloadData();
}

} // namespace tarrowin
