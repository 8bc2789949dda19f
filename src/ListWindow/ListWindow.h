#pragma once

#include "ListWindow/FileDropDelegate.h"
#include "ListWindow/ListItemCommand.h"
#include "ListWindow/ListWindowState.h"
#include "Shell/GlobalCommands.h"
#include "Shell/WindowController.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QSet>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QKeyEvent;

namespace Ui {
class ListWindow;
}

namespace tarrowin {

// The controller of one List window: a list of items the user gathers, shown as an outline with a details area
// and a toolbar of batch actions. It owns the list's store, draws the window from every new state, turns the
// user's actions into the list's commands and the shared file commands, and follows the renames announced at
// the application-wide store while its window is open.
class ListWindow : public WindowController {
    Q_OBJECT
public:
    ListWindow();
    ~ListWindow() override;

    // The list's store; events can be sent to it from any thread, before the window is shown too.
    const std::shared_ptr<ListWindowStore>& core() const { return m_core; }

    QMainWindow* mainWindow() const { return m_window; }
    QTreeView* outlineView() const;
    QMenu* contextMenu() const { return m_contextMenu; }
    QMenu* actionsMenu() const { return m_actionsMenu; }
    // The first toolbar item labelled "Actions".
    QAction* actionsToolbarItem() const;

    // Prepares the context menu for a right click on a row (an invalid index: below the rows) and gives it,
    // or null when it would act on nothing.
    QMenu* prepareContextMenu(const QModelIndex& clicked);

    // Lets the next redraw that finds rows and no selection select the first row again, as at launch.
    static void resetInitialLoadForTesting();

    // Drops on the window's drop area; any thread.
    static void addDropped(const std::shared_ptr<ListWindowStore>& core, const std::vector<FileUrl>& files);

public slots:
    void addItem();
    void addContents();
    void removeItem();
    void moveSelectedToTrash();
    void openInfoWindow();
    void showFinderInfo();
    void openSelectedFiles();
    void moveSelectedItems();
    void copySelectedItems();
    void onToolbarItemSelected(QAction* sender);
    void convertToUpperCase();
    void convertToLowerCase();
    void convertToTitleCase();
    void clearCreatorField();
    void clearTypeField();
    void renameSelectedItems(QAction* sender);
    void copyNamesOfSelectedItems();
    void editNameOfSelectedItem();
    void openInInfoWindowOnDoubleClick(const QModelIndex& index);
    void revealInFinder(QAction* sender);
    void openInInfoWindow(QAction* sender);
    // Closes the window for Ctrl+W, with Alt or Meta held as well; true when the key was taken.
    bool keyDown(const QKeyEvent& event);

protected:
    void windowDidLoad() override;
    void windowWillClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(const ListWindowState& state);
    // Remove, Trash, Reveal, Open, Info, Move and Copy act on the selection: with none they are greyed.
    void enableSelectionCommands(bool enabled);
    void showSelectedItem(const PathListItem& item);
    void showSelectionCount(int count);
    int visibleRowCount() const;
    void menuWillOpen();
    void setupSingleSelectionContext();
    void setupMultiSelectionContext();
    void addBatchItems(QMenu* menu);
    void buildContextMenu();
    void selectionChanged();
    void nameEdited(const QModelIndex& index, const QString& name);
    // Runs a shared command on the selection, when there is one; `outermostOnly` leaves out the items inside a
    // selected folder.
    void onSelection(GlobalCommands (*command)(GlobalCommands::Paths), bool outermostOnly);
    template <class Command> void run(const Command& command) { m_core->run(command); }
    // An item stands for one command: triggering it runs that command.
    void bind(QAction* item, ListItemCommand command);
    void perform(const ListItemCommand& command);
    // One for each command an item can stand for; a command without its own does not compile.
    void act(ListItemCommands::RevealSelection);
    void act(ListItemCommands::OpenSelection);
    void act(ListItemCommands::ShowSelectionInfo);
    void act(ListItemCommands::RenameSelection);

    std::function<void()> m_globalObserverDisconnect;
    std::shared_ptr<ListWindowStore> m_core;
    std::unique_ptr<Ui::ListWindow> m_ui;
    QMainWindow* m_window = nullptr;
    QMenu* m_contextMenu = nullptr;
    QMenu* m_actionsMenu = nullptr;
    // The context menu's items that each opening prepares: reveal and Info act on the selection or become submenus
    // of its location, the others are shown only for one row or only for several.
    QAction* m_revealContextItem = nullptr;
    QAction* m_infoContextItem = nullptr;
    std::vector<QAction*> m_oneRowContextItems;
    QAction* m_severalRowsContextItem = nullptr;
    std::shared_ptr<FileDropDelegate> m_dropDelegate;
    // Folders expanded in the outline, for the count of the rows shown.
    QSet<QPersistentModelIndex> m_expanded;
    // Tells a late folder total whether its row is still the one shown.
    quint64 m_shownGeneration = 0;
    // The folder whose totals are shown or on their way: redraws while it stays selected do not walk it again.
    std::optional<Path> m_totalsFor;
};

} // namespace tarrowin
