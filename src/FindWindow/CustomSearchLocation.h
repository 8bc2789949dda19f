#pragma once

#include "Components/Logger.h"
#include "FindWindow/FindWindowState.h"
#include "Utilities/Volume.h"
#include "Utilities/XibDefinedView.h"

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarrowin {

// The folders a search of "other folders" walks, chosen by the user and shown grouped by volume. Every change
// reports the whole list to the Find window's store; the list lives as long as the window.
class CustomSearchLocation : public QWidget, public XibDefinedView {
    Q_OBJECT
public:
    // Made in code.
    CustomSearchLocation();
    // Made by the Find window's interface file.
    explicit CustomSearchLocation(QWidget* parent);
    ~CustomSearchLocation() override;

    // Every listed folder, each once, in list order.
    const std::vector<Path>& includedPaths() const { return m_includedPaths; }
    // Always empty: nothing offers to exclude a folder.
    const std::vector<Path>& excludedPaths() const { return m_excludedPaths; }

    void setReactor(std::shared_ptr<FindWindowStore> reactor) { m_reactor = std::move(reactor); }

    QTreeWidget* includedOutlineView() const { return m_includedOutlineView; }
    QTreeWidget* excludedOutlineView() const { return m_excludedOutlineView; }

    // The outline's column identifiers, in column order.
    static const QStringList& columnIdentifiers();

public slots:
    // Asks for folders in an open panel and adds them.
    void addIncludedFolder();
    // Removes the selected rows.
    void removeIncludedFolder();

public:
    // Adds folders as the open panel hands them over. Main thread.
    void addFolders(const std::vector<Path>& folders);

private:
    // One volume row and the folders listed under it; every checkbox is on.
    struct ViewModel {
        explicit ViewModel(Volume volume) : root(std::move(volume)) {}
        Volume root;
        Qt::CheckState checkState = Qt::Checked;
        std::vector<std::pair<Path, Qt::CheckState>> children;
        bool expanded = false;
    };

    // The outline's rows.
    struct DataSource {
        std::vector<ViewModel> volumes;
        // What a column shows for a volume row (folder < 0) or one of its folders.
        QVariant value(size_t volume, int folder, const QString& column, int role) const;
    };

    void loaded(bool fromInterface);
    void reloadData();
    void updateIncludedPaths();
    void report();
    std::optional<size_t> volumeRowFor(const Path& folder);

    Logger m_log{QStringLiteral("CustomSearchLocation")};
    std::vector<Path> m_includedPaths;
    std::vector<Path> m_excludedPaths;
    std::shared_ptr<FindWindowStore> m_reactor;
    QTreeWidget* m_includedOutlineView = nullptr;
    QTreeWidget* m_excludedOutlineView = nullptr;
    QSplitter* m_splitView = nullptr;
    DataSource m_includedDataSource;
};

} // namespace tarrowin
