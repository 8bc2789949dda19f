/*
 * Drives a window that lists files and folders in an outline, with a details area that follows the
 * selection. The constructor wires controls and menus; windowDidLoad then attaches the model,
 * subscribes to the store and sends the first event, so it has to run before the list can show
 * anything. After that, user actions either send events to m_core or start commands through run,
 * and the states the store reports arrive in update, which redraws title, buttons and details.
 * m_shownGeneration and m_totalsFor, shared by the redraw methods, tie folder totals counted in
 * the background to the row on show.
 */
#include "ListWindow/ListWindow.h"

#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Formatters/FileSizeFormatter.h"
#include "Shell/GlobalCommands.h"
#include "Shell/ItemsMoved.h"
#include "ListWindow/ChangeCaseFormat.h"
#include "ListWindow/ClearCodeCommand.h"
#include "ListWindow/CopyNames.h"
#include "ListWindow/FileDropDestination.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/NameEditDelegate.h"
#include "ListWindow/OutermostItems.h"
#include "ListWindow/RemoveSelectedItems.h"
#include "ListWindow/SelectContainersToAdd.h"
#include "ListWindow/SelectItemsToAdd.h"
#include "ListWindow/SimpleRename.h"
#include "Models/FileSize.h"
#include "Platform/Workspace.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Files.h"
#include "Utilities/ItemViewSelection.h"
#include "Utilities/Localizable.h"
#include "ui_ListWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include <variant>

namespace tarrowin {

namespace {

const QString updateTable = QStringLiteral("ListWindow+Update");
const QString windowTable = QStringLiteral("ListWindow");
const char* const tagProperty = "tag";
// The numbers the items carry, for what reaches them by number; the window itself reaches them by name.
constexpr int renameItemTag = 0;
// These numbers belong to the context menu alone. toolbarItemCommand reads the same numbers
// differently: 4 is the info item here but OpenSelection there, so a tag from one menu must not be
// looked up in the other.
constexpr int revealContextTag = 3;
constexpr int infoContextTag = 4;
constexpr int editNameContextTag = 5;
constexpr int copyNameContextTag = 6;
constexpr int copyNamesContextTag = 7;
// Page positions in detailsTabView, passed to setCurrentIndex by update. Reordering the pages in
// the interface file means changing these too.
constexpr int emptyTab = 0;
constexpr int singleSelectionTab = 1;
constexpr int multipleSelectionTab = 2;
const QSize menuIconSize(16, 16);

// The first redraw of the process that finds rows and no selection selects the first row. GUI thread.
bool isInitialLoad = true;

// Gives -1 for a null action, a missing tag or one that is not a number. The check of known
// matters because toInt yields 0 on failure, and 0 is renameItemTag: an untagged action would
// otherwise pass for the rename item.
int tagOf(const QAction* action) {
    bool known = false;
    const int tag = action ? action->property(tagProperty).toInt(&known) : -1;
    return known ? tag : -1;
}

// The command of a toolbar item by the tag its interface file gives it; other tags stand for none.
std::optional<ListItemCommand> toolbarItemCommand(int tag) {
    switch (tag) {
    case 3:
        return ListItemCommands::RevealSelection{};
    case 4:
        return ListItemCommands::OpenSelection{};
    case 5:
        return ListItemCommands::ShowSelectionInfo{};
    default:
        return std::nullopt;
    }
}

// "%i" filled in order, as the strings tables write their numbers.
QString filled(QString text, std::initializer_list<qint64> numbers) {
    // Each replacement removes one placeholder, so the next search finds the following one: "for
    // %i items (%i files and %i folders)" with 5, 3, 2 becomes "for 5 items (3 files and 2
    // folders)". Numbers left over are dropped, and placeholders left over stay in the text.
    for (const qint64 number : numbers) {
        const auto at = text.indexOf(QStringLiteral("%i"));
        if (at < 0) {
            break;
        }
        text.replace(at, 2, QLocale().toString(number));
    }
    return text;
}

// A negative count, such as the -1 that showSelectedItem uses when a folder's attributes cannot be
// read, skips the formatter and is written as a plain number. The plain number also stands in when
// the formatter returns nothing.
QString sizeText(qint64 bytes) {
    if (bytes < 0) {
        return QLocale().toString(bytes);
    }
    FileSizeFormatter formatter;
    formatter.setActualBytesOnly(true);
    FileSize size;
    size.actual = bytes;
    size.allocated = bytes;
    return formatter.string(QVariant::fromValue(size)).value_or(QLocale().toString(bytes));
}

QString dateText(const std::optional<FileTime>& date) {
    return date ? QLocale().toString(date->toDateTime(), QLocale::LongFormat) : QString();
}

// Hands the files of a drop to the list, for as long as the list lives.
class DroppedFiles : public FileDropDelegate {
public:
    explicit DroppedFiles(std::weak_ptr<ListWindowStore> core) : m_core(std::move(core)) {}
    void dropped(const std::vector<FileUrl>& files) override {
        if (const auto core = m_core.lock()) {
            ListWindow::addDropped(core, files);
        }
    }

private:
    // Weak, so that a drop target still holding this delegate does not keep the store alive; a
    // drop that comes after the store is gone does nothing.
    std::weak_ptr<ListWindowStore> m_core;
};

// QList<Path> is the list type representedPaths looks for in a menu item's data. A
// std::vector<Path> stored there would be refused with a warning.
QList<Path> pathList(const std::vector<Path>& paths) { return QList<Path>(paths.begin(), paths.end()); }

// Climbs from each selected row through its parents and deselects the row if it meets the folder
// on the way. The climb starts at the parent, so the folder itself stays selected. With folder A
// holding B and B holding c, collapsing A deselects both B and c.
void deselectRowsBelow(const QTreeView& outline, const QModelIndex& folder) {
    QItemSelectionModel* selection = outline.selectionModel();
    if (!selection) {
        return;
    }
    // An index also carries its column, so both sides are brought to column 0 before they are
    // compared; otherwise the same row met through another column would not match.
    const QModelIndex folderRow = folder.siblingAtColumn(0);
    QItemSelection hidden;
    for (const QModelIndex& row : selection->selectedRows()) {
        for (QModelIndex above = row.parent(); above.isValid(); above = above.parent()) {
            if (above.siblingAtColumn(0) == folderRow) {
                hidden.select(row, row.siblingAtColumn(ListWindowDataSource2::ColumnCount - 1));
                break;
            }
        }
    }
    if (!hidden.isEmpty()) {
        // The rows are gathered first and deselected in one call, which keeps the list being
        // walked unchanged and announces one selection change instead of one per row.
        selection->select(hidden, QItemSelectionModel::Deselect);
    }
}

} // namespace

// Sets up what does not depend on the list's contents. The outline has no model yet, so
// connections to its model and selection model wait for windowDidLoad.
ListWindow::ListWindow()
    : m_core(ListWindowStore::create(ListWindowState())), m_ui(std::make_unique<Ui::ListWindow>()) {
    m_window = new QMainWindow();
    m_ui->setupUi(m_window);
    setWindow(m_window);
    m_window->installEventFilter(this);

    QTreeView* outline = m_ui->outlineView;
    // The view does not take ownership of a column delegate, so the outline is also given as its
    // parent and deletes it.
    outline->setItemDelegateForColumn(
        ListWindowDataSource2::NameColumn,
        new NameEditDelegate([this](const QModelIndex& index, const QString& name) { nameEdited(index, name); },
                             outline));
    // The folders' indentation goes into the name column, so the icon column stays as wide as its icons.
    outline->setTreePosition(ListWindowDataSource2::NameColumn);
    outline->header()->setSortIndicatorShown(true);
    outline->header()->setSectionsMovable(false);
    // The redraw picks the tab; each page is still read by its title.
    m_ui->detailsTabView->tabBar()->hide();
    for (int page = 0; page < m_ui->detailsTabView->count(); ++page) {
        m_ui->detailsTabView->widget(page)->setAccessibleName(m_ui->detailsTabView->tabText(page));
    }
    m_ui->detailsTabView->setDocumentMode(true);
    // The date fields are read by the labels beside them.
    for (const auto& [label, field] : {std::pair{m_ui->creationDateLabel, m_ui->selectedItemCreationDate},
                                       std::pair{m_ui->modifiedDateLabel, m_ui->selectedItemModifiedDate}}) {
        label->setBuddy(field);
        // A copy of the label's text: remove changes it in place, and the label on screen has to
        // keep its colon.
        QString name = label->text();
        field->setAccessibleName(name.remove(QLatin1Char(':')));
    }
    // Only a folder has a second size line: its place stays while it is hidden, so the outline above keeps its
    // height as the selection moves between folders and files.
    QSizePolicy secondSizeLine = m_ui->selectedItemSizePart2->sizePolicy();
    secondSizeLine.setRetainSizeWhenHidden(true);
    m_ui->selectedItemSizePart2->setSizePolicy(secondSizeLine);

    // Without an icon theme that has them, the style's own images stand in.
    const std::pair<QAction*, QStyle::StandardPixmap> standIns[] = {
        {m_ui->addItemAction, QStyle::SP_FileIcon},
        {m_ui->addContentsAction, QStyle::SP_DirOpenIcon},
        {m_ui->removeItemAction, QStyle::SP_DialogDiscardButton},
        {m_ui->moveToTrashAction, QStyle::SP_TrashIcon},
        {m_ui->revealToolbarItem, QStyle::SP_DirLinkIcon},
        {m_ui->openToolbarItem, QStyle::SP_DialogOpenButton},
        {m_ui->infoToolbarItem, QStyle::SP_MessageBoxInformation},
        {m_ui->moveItemsToolbarButton, QStyle::SP_ArrowForward},
        {m_ui->copyItemsToolbarButton, QStyle::SP_FileLinkIcon},
        {m_ui->actionsToolbarItem, QStyle::SP_FileDialogDetailedView},
    };
    for (const auto& [action, standIn] : standIns) {
        // Tests for an actual pixmap and not for a null icon, because an icon that is not null may
        // still be unable to draw anything.
        if (action->icon().pixmap(16, 16).isNull()) {
            action->setIcon(m_window->style()->standardIcon(standIn));
        }
    }

    buildContextMenu();
    m_actionsMenu = new QMenu(m_window);
    m_actionsMenu->setObjectName(QStringLiteral("actionsMenu"));
    addBatchItems(m_actionsMenu);
    // actionsToolbarItem() finds this item by comparing its text with the same localized string.
    // If this text is set differently, the lookup returns null and update no longer enables or
    // disables the item.
    m_ui->actionsToolbarItem->setText(localized(QStringLiteral("Actions"), updateTable));
    if (auto* button = qobject_cast<QToolButton*>(m_ui->toolBar->widgetForAction(m_ui->actionsToolbarItem))) {
        // Given to the button, not to its toolbar item, the menu is offered to screen readers as the button's
        // show-menu action, and a press opens it as a click does. An instant pop-up would offer no action at
        // all, and a menu held by the item alone none either.
        button->setPopupMode(QToolButton::DelayedPopup);
        button->setMenu(m_actionsMenu);
        // showMenu does not return until the menu is closed. Queued, it starts from the event
        // loop, after the click that triggered the action has been handled.
        connect(m_ui->actionsToolbarItem, &QAction::triggered, button, &QToolButton::showMenu, Qt::QueuedConnection);
    }

    connect(m_ui->addItemAction, &QAction::triggered, this, &ListWindow::addItem);
    connect(m_ui->addContentsAction, &QAction::triggered, this, &ListWindow::addContents);
    connect(m_ui->removeItemAction, &QAction::triggered, this, &ListWindow::removeItem);
    connect(m_ui->moveToTrashAction, &QAction::triggered, this, &ListWindow::moveSelectedToTrash);
    connect(m_ui->moveItemsToolbarButton, &QAction::triggered, this, &ListWindow::moveSelectedItems);
    connect(m_ui->copyItemsToolbarButton, &QAction::triggered, this, &ListWindow::copySelectedItems);
    bind(m_ui->revealToolbarItem, ListItemCommands::RevealSelection{});
    bind(m_ui->openToolbarItem, ListItemCommands::OpenSelection{});
    bind(m_ui->infoToolbarItem, ListItemCommands::ShowSelectionInfo{});
    connect(m_ui->multipleSelectionInfoButton, &QPushButton::clicked, this, &ListWindow::openInfoWindow);
    connect(outline, &QAbstractItemView::doubleClicked, this, &ListWindow::openInInfoWindowOnDoubleClick);
    // A scroll area reports this position relative to its viewport. That is what indexAt expects,
    // and why the viewport, not the outline, maps it to the screen.
    connect(outline, &QWidget::customContextMenuRequested, this, [this, outline](const QPoint& position) {
        if (QMenu* menu = prepareContextMenu(outline->indexAt(position))) {
            menu->popup(outline->viewport()->mapToGlobal(position));
        }
    });
    connect(outline, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // visibleRowCount walks this set to count the rows for the title. The indexes are
        // persistent so that they keep pointing at their folders when rows are inserted or removed
        // elsewhere.
        m_expanded.insert(QPersistentModelIndex(index));
        m_core->send(LoadedDataInvalidated());
    });
    connect(outline, &QTreeView::collapsed, this, [this, outline](const QModelIndex& index) {
        // Expanded folders inside this one stay in the set, since they open again with it.
        // visibleRowCount leaves them out while a folder above them is collapsed.
        m_expanded.remove(QPersistentModelIndex(index));
        // A row the user cannot see must not be acted on by the next batch command.
        deselectRowsBelow(*outline, index);
        m_core->send(LoadedDataInvalidated());
    });
}

ListWindow::~ListWindow() {
    // Covers a window destroyed without windowWillClose having run. That method clears the
    // function after calling it, so the observer is detached once either way.
    if (m_globalObserverDisconnect) {
        m_globalObserverDisconnect();
    }
}

// The flag belongs to the process and not to a window, so once any window has drawn rows, a later
// one no longer selects its first row unless this is called.
void ListWindow::resetInitialLoadForTesting() { isInitialLoad = true; }

QTreeView* ListWindow::outlineView() const { return m_ui->outlineView; }

// Looks the item up by its visible text on every call. Returns null when no toolbar item has that
// text, which update allows for.
QAction* ListWindow::actionsToolbarItem() const {
    const QString label = localized(QStringLiteral("Actions"), updateTable);
    for (QAction* action : m_ui->toolBar->actions()) {
        if (action->text() == label) {
            return action;
        }
    }
    return nullptr;
}

// The order matters. setModel gives the outline its selection model, so the connections to that
// come after it, and the subscription comes before the loaded event so that update sees any state
// the event leads to.
void ListWindow::windowDidLoad() {
    LOG_VERBOSE("entered");
    announceOpened();

    // The observer is held by the application's reactor, outside this window, so it captures a
    // weak pointer: it neither keeps the store alive nor touches one that is gone.
    std::weak_ptr<ListWindowStore> weakCore = m_core;
    if (auto* delegate = AppDelegate::shared()) {
        m_globalObserverDisconnect = delegate->reactor->attach([weakCore](const Event& event, const GlobalState&) {
            if (const auto* renamed = eventAs<ApplicationEvents::ItemsRenamed>(event)) {
                if (const auto core = weakCore.lock()) {
                    core->send(ItemsMoved(renamed->renames));
                }
            }
        });
    }

    QTreeView* outline = m_ui->outlineView;
    outline->setModel(m_core->currentState().dataSource.get());
    // A folder that stays expanded while its row is made again lists its entries when the outline next lays
    // out, with no event at the store: the title then counts them at a redraw of its own, after that layout.
    connect(outline->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        // An invalid parent means top-level rows, which need no extra redraw here. The queued call
        // is tied to this window and is dropped if the window is destroyed first.
        if (parent.isValid()) {
            QMetaObject::invokeMethod(
                this, [this] { m_core->send(LoadedDataInvalidated()); }, Qt::QueuedConnection);
        }
    });
    outline->header()->setSectionResizeMode(ListWindowDataSource2::IconColumn, QHeaderView::Fixed);
    outline->header()->resizeSection(ListWindowDataSource2::IconColumn, 32);
    outline->header()->resizeSection(ListWindowDataSource2::NameColumn, 220);
    outline->header()->resizeSection(ListWindowDataSource2::CreatedColumn, 150);
    outline->header()->resizeSection(ListWindowDataSource2::ModifiedColumn, 150);
    outline->header()->resizeSection(ListWindowDataSource2::SizeColumn, 80);
    // Section -1 marks no column as sorted, although the indicator is switched on.
    outline->header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListWindow::selectionChanged);
    // The current cell is always a row's name, so F2 or a click on a selected row edits the name.
    connect(outline->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [outline](const QModelIndex& current) {
                // Setting the current index here raises the same signal again. The second time the
                // column is already NameColumn, so it stops there. NoUpdate moves the current cell
                // without touching the selection.
                if (current.isValid() && current.column() != ListWindowDataSource2::NameColumn) {
                    outline->selectionModel()->setCurrentIndex(
                        current.siblingAtColumn(ListWindowDataSource2::NameColumn), QItemSelectionModel::NoUpdate);
                }
            });

    m_dropDelegate = std::make_shared<DroppedFiles>(weakCore);
    m_ui->dragAndDropDestination->setDelegate(m_dropDelegate);

    enableSelectionCommands(false);

    m_core->subscribe(this, [this](const ListWindowState& state) { update(state); });
    m_core->send(ListWindowLoadedEvent(outline));
}

// A closed window may live on for a while; detaching here stops renames elsewhere from reaching
// its store. Clearing the function keeps the destructor from calling it again.
void ListWindow::windowWillClose() {
    if (m_globalObserverDisconnect) {
        m_globalObserverDisconnect();
        m_globalObserverDisconnect = nullptr;
    }
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event) {
    // The type is checked before the cast, so keyDown only gets real key events. Keys that a
    // focused child accepts, such as text typed into a name editor, do not travel up to the window
    // and are not seen here. Returning true ends the handling of the key.
    if (watched == m_window && event->type() == QEvent::KeyPress && keyDown(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return WindowController::eventFilter(watched, event);
}

bool ListWindow::keyDown(const QKeyEvent& event) {
    // Qt reports the Command key as ControlModifier on macOS, so this is Cmd+W there and Ctrl+W
    // elsewhere. With Shift held the key is passed on.
    const bool command = event.modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    if (event.key() == Qt::Key_W && command && !shift) {
        close();
        return true;
    }
    return false;
}

// Takes the store as an argument and needs no window, so DroppedFiles can call it with nothing but
// its locked pointer. The whole drop goes out as one event.
void ListWindow::addDropped(const std::shared_ptr<ListWindowStore>& core, const std::vector<FileUrl>& files) {
    std::vector<Path> paths;
    paths.reserve(files.size());
    for (const FileUrl& file : files) {
        paths.emplace_back(FileSystems::defaultSystem(), file);
    }
    core->send(ItemsAddedEvent(std::move(paths)));
}

// Actions.

void ListWindow::addItem() { run(SelectItemsToAdd{}); }
void ListWindow::addContents() { run(SelectContainersToAdd{}); }
// The flag alone separates "Remove from List" (false) from "Move to Trash" (true); both menu
// titles lead to the same command type.
void ListWindow::removeItem() { run(RemoveSelectedItems{false}); }
void ListWindow::moveSelectedToTrash() { run(RemoveSelectedItems{true}); }
void ListWindow::showFinderInfo() { run(GlobalCommands::finderInfo()); }

// Runs a GlobalCommands factory on the paths selected at this moment. Move and copy pass true and
// work on what outermostItems returns for the selection; reveal and file info pass false and get
// the selection as it is.
void ListWindow::onSelection(GlobalCommands (*command)(GlobalCommands::Paths), bool outermostOnly) {
    // With nothing selected the shared commands would ask for files or open an empty window.
    std::vector<Path> selection = m_core->currentState().selectedItems();
    if (selection.empty()) {
        return;
    }
    run(command(outermostOnly ? outermostItems(selection) : std::move(selection)));
}

void ListWindow::openInfoWindow() { onSelection(&GlobalCommands::fileInfo, false); }
void ListWindow::moveSelectedItems() { onSelection(&GlobalCommands::move, true); }
void ListWindow::copySelectedItems() { onSelection(&GlobalCommands::copy, true); }
// Hands over no paths, unlike the methods that go through onSelection, so the empty-selection
// check there does not apply to it.
void ListWindow::openSelectedFiles() { run(GlobalCommands::open()); }
void ListWindow::clearCreatorField() { run(ClearCreatorCommand()); }
void ListWindow::clearTypeField() { run(ClearTypeCommand()); }
void ListWindow::copyNamesOfSelectedItems() { run(CopyNames{}); }

// The route by number: tagOf reads the tag, toolbarItemCommand turns it into a command and perform
// runs it. A sender without a known tag does nothing. The toolbar items wired with bind do not
// come this way.
void ListWindow::onToolbarItemSelected(QAction* sender) {
    if (const auto command = toolbarItemCommand(tagOf(sender))) {
        perform(*command);
    }
}

void ListWindow::renameSelectedItems(QAction* sender) {
    if (tagOf(sender) == renameItemTag) {
        perform(ListItemCommands::RenameSelection{});
    }
}

void ListWindow::bind(QAction* item, ListItemCommand command) {
    // The command is captured by value, so it outlives the caller's temporary. Naming this as the
    // receiver lets the context menu setup drop the connection again with a disconnect for this
    // window.
    connect(item, &QAction::triggered, this, [this, command] { perform(command); });
}

void ListWindow::perform(const ListItemCommand& command) {
    // The visit picks the act overload from the type held in the variant, so a new kind of command
    // does not compile until it has an act overload of its own.
    std::visit([this](auto named) { act(named); }, command);
}

void ListWindow::act(ListItemCommands::RevealSelection) { onSelection(&GlobalCommands::reveal, false); }
void ListWindow::act(ListItemCommands::OpenSelection) { openSelectedFiles(); }
void ListWindow::act(ListItemCommands::ShowSelectionInfo) { openInfoWindow(); }

void ListWindow::act(ListItemCommands::RenameSelection) {
    run(GlobalCommands::rename(m_core->currentState().selectedItems(), m_window));
}

void ListWindow::editNameOfSelectedItem() {
    QTreeView* outline = m_ui->outlineView;
    const QModelIndexList selected = tarrowin::selectedItems(*outline);
    if (selected.isEmpty()) {
        return;
    }
    const QModelIndex name = selected.first().siblingAtColumn(ListWindowDataSource2::NameColumn);
    // Editing starts from the name cell whichever column the selected index came from. edit(index)
    // does not use the SelectedClicked trigger, so ListOutlineView does not refuse it even when
    // several rows are selected.
    outline->setCurrentIndex(name);
    outline->edit(name);
}

// Acts on the clicked row alone, whatever else is selected. An index without an item is ignored.
void ListWindow::openInInfoWindowOnDoubleClick(const QModelIndex& index) {
    const auto* source = m_core->currentState().dataSource.get();
    if (const PathListItem* item = source->itemAt(index)) {
        run(GlobalCommands::fileInfo(std::vector<Path>{item->source()}));
    }
}

// Called by the name column's delegate with the text the user entered. Nothing is written to the
// model here: the item's present path and the new name go to SimpleRename.
void ListWindow::nameEdited(const QModelIndex& index, const QString& name) {
    LOG_VERBOSE("entered");
    if (const PathListItem* item = m_core->currentState().dataSource->itemAt(index)) {
        run(SimpleRename{item->source(), name});
    }
}

void ListWindow::selectionChanged() {
    LOG_VERBOSE("entered");
    // The signal's own arguments describe only what changed, so the full selection is read from
    // the state instead.
    m_core->send(ListWindowSelectionChangedEvent(m_core->currentState().selectedItems()));
}

// Context menu.

void ListWindow::buildContextMenu() {
    // Reveal and info are left unconnected here: what they do depends on the number of selected
    // rows, and menuWillOpen sets it each time the menu is prepared. Items without a member behave
    // the same for any selection.
    m_contextMenu = new QMenu(m_window);
    m_contextMenu->setObjectName(QStringLiteral("contextMenu"));
    const auto tagged = [this](const QString& title, int tag) {
        QAction* action = m_contextMenu->addAction(localized(title, windowTable));
        action->setProperty(tagProperty, tag);
        return action;
    };
    m_revealContextItem = tagged(QStringLiteral("Reveal in File Manager"), revealContextTag);
    m_infoContextItem = tagged(QStringLiteral("Open in Info Window"), infoContextTag);
    connect(m_contextMenu->addAction(localized(QStringLiteral("Open"), windowTable)), &QAction::triggered, this,
            &ListWindow::openSelectedFiles);
    m_contextMenu->addSeparator();
    // The order counts: entry 0 is wired to name editing below and entry 1 to copying. "Copy Name"
    // and "Copy Names" share one slot and differ only in when they are visible.
    m_oneRowContextItems = {tagged(QStringLiteral("Edit Name"), editNameContextTag),
                            tagged(QStringLiteral("Copy Name"), copyNameContextTag)};
    m_severalRowsContextItem = tagged(QStringLiteral("Copy Names"), copyNamesContextTag);
    connect(m_oneRowContextItems[0], &QAction::triggered, this, &ListWindow::editNameOfSelectedItem);
    for (QAction* copy : {m_oneRowContextItems[1], m_severalRowsContextItem}) {
        connect(copy, &QAction::triggered, this, &ListWindow::copyNamesOfSelectedItems);
    }
    m_contextMenu->addSeparator();
    addBatchItems(m_contextMenu);
    m_contextMenu->addSeparator();
    connect(m_contextMenu->addAction(localized(QStringLiteral("Move to Trash"), windowTable)), &QAction::triggered,
            this, &ListWindow::moveSelectedToTrash);
    connect(m_contextMenu->addAction(localized(QStringLiteral("Remove from List"), windowTable)), &QAction::triggered,
            this, &ListWindow::removeItem);
}

// Called once for the context menu and once for the Actions menu. Each gets actions of its own,
// wired to the same slots, so an item added here appears in both.
void ListWindow::addBatchItems(QMenu* menu) {
    QAction* rename = menu->addAction(localized(QStringLiteral("Rename Items…"), windowTable));
    rename->setProperty(tagProperty, renameItemTag);
    bind(rename, ListItemCommands::RenameSelection{});
    QMenu* caseMenu = menu->addMenu(localized(QStringLiteral("Change Case"), windowTable));
    connect(caseMenu->addAction(localized(QStringLiteral("UPPER CASE"), windowTable)), &QAction::triggered, this,
            &ListWindow::convertToUpperCase);
    connect(caseMenu->addAction(localized(QStringLiteral("lower case"), windowTable)), &QAction::triggered, this,
            &ListWindow::convertToLowerCase);
    connect(caseMenu->addAction(localized(QStringLiteral("Title Case"), windowTable)), &QAction::triggered, this,
            &ListWindow::convertToTitleCase);
    connect(menu->addAction(localized(QStringLiteral("Clear Type Code"), windowTable)), &QAction::triggered, this,
            &ListWindow::clearTypeField);
    connect(menu->addAction(localized(QStringLiteral("Clear Creator Code"), windowTable)), &QAction::triggered, this,
            &ListWindow::clearCreatorField);
    connect(menu->addAction(localized(QStringLiteral("Finder Info"), windowTable)), &QAction::triggered, this,
            &ListWindow::showFinderInfo);
}

// Returns the menu ready to show, or null when there is nothing to act on. With rows 1 to 3
// selected, a click on row 2 keeps all three, while a click on row 5 selects row 5 alone.
// menuWillOpen comes last because it reads the selection settled here.
QMenu* ListWindow::prepareContextMenu(const QModelIndex& clicked) {
    QTreeView* outline = m_ui->outlineView;
    QItemSelectionModel* selection = outline->selectionModel();
    if (!selection) {
        return nullptr;
    }
    // A click below the rows acts on the selection as it is.
    if (clicked.isValid() && !selection->isRowSelected(clicked.row(), clicked.parent())) {
        selection->select(clicked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->setCurrentIndex(clicked, QItemSelectionModel::NoUpdate);
    }
    if (tarrowin::selectedItems(*outline).isEmpty()) {
        return nullptr;
    }
    menuWillOpen();
    return m_contextMenu;
}

// Fits the menu to the selection. A count of 0 is treated like 1, but then the submenus are left
// empty; prepareContextMenu does not get this far without a selection.
void ListWindow::menuWillOpen() {
    const int count = static_cast<int>(tarrowin::selectedItems(*m_ui->outlineView).size());
    for (QAction* oneRow : m_oneRowContextItems) {
        oneRow->setVisible(count <= 1);
    }
    m_severalRowsContextItem->setVisible(count >= 2);
    if (count < 2) {
        setupSingleSelectionContext();
    } else {
        setupMultiSelectionContext();
    }
}

void ListWindow::setupMultiSelectionContext() {
    QAction* reveal = m_revealContextItem;
    QAction* info = m_infoContextItem;
    for (QAction* item : {reveal, info}) {
        // An action with a submenu opens it when chosen instead of running a command, so the
        // submenus from a single selection have to go. The action does not own its menu, hence the
        // separate deletion.
        if (QMenu* submenu = item->menu()) {
            item->setMenu(nullptr);
            submenu->deleteLater();
        }
        // Drops the connection made at the previous opening. Without this, a menu opened three
        // times would run its command three times on one click.
        disconnect(item, &QAction::triggered, this, nullptr);
    }
    // Reveal carries the paths selected while the menu is being prepared, whereas info looks up
    // the selection when it is chosen.
    reveal->setData(QVariant::fromValue(pathList(m_core->currentState().selectedItems())));
    connect(reveal, &QAction::triggered, this, [this, reveal] { revealInFinder(reveal); });
    info->setData(QVariant());
    bind(info, ListItemCommands::ShowSelectionInfo{});
}

// Turns reveal and info into submenus listing the item and the folders above it. Existing submenus
// are reused after clear, which deletes their old entries along with the connections; new ones
// belong to the context menu. If no row is found, both stay empty.
void ListWindow::setupSingleSelectionContext() {
    QAction* reveal = m_revealContextItem;
    QAction* info = m_infoContextItem;
    for (QAction* item : {reveal, info}) {
        disconnect(item, &QAction::triggered, this, nullptr);
        item->setData(QVariant());
        if (!item->menu()) {
            item->setMenu(new QMenu(m_contextMenu));
        }
        item->menu()->clear();
    }
    const QModelIndexList selected = tarrowin::selectedItems(*m_ui->outlineView);
    const PathListItem* row =
        selected.isEmpty() ? nullptr : m_core->currentState().dataSource->itemAt(selected.first());
    if (!row) {
        return;
    }
    Path current = row->source();
    // One entry per level up to the root folder; bounded in case a URL never reaches it.
    for (int level = 0; level < 4096; ++level) {
        // For /a/b.txt the entries are b.txt, a and, for the root, the volume's name, since the
        // root has no component worth showing.
        const QString component = current.url().lastComponent();
        const QString title = component.isEmpty() || component == QStringLiteral("/") ? current.volume() : component;
        const QIcon icon(Workspace::icon(current.toAbsolutePath().url().pathBytes()).pixmap(menuIconSize));
        // Each entry keeps the path of its own level in its data, where representedPaths finds it
        // when the entry is chosen.
        const QVariant represented = QVariant::fromValue(current);
        QAction* revealEntry = reveal->menu()->addAction(icon, title);
        revealEntry->setData(represented);
        connect(revealEntry, &QAction::triggered, this, [this, revealEntry] { revealInFinder(revealEntry); });
        QAction* infoEntry = info->menu()->addAction(icon, title);
        infoEntry->setData(represented);
        connect(infoEntry, &QAction::triggered, this, [this, infoEntry] { openInInfoWindow(infoEntry); });

        const FileUrl up = current.url().deletingLastComponent().standardized();
        // At the top, going up either changes nothing or leaves an empty URL; both end the walk.
        if (up == current.url() || up.isEmpty()) {
            break;
        }
        current = Path(current.fileSystem(), up);
    }
}

namespace {

// The paths a menu item stands for, or absent with a warning when it stands for something else.
std::optional<std::vector<Path>> representedPaths(const QAction* sender) {
    const QVariant represented = sender ? sender->data() : QVariant();
    // canConvert is also true for types that can merely be converted to Path, so the exact type is
    // required too. A single Path, as the submenu entries carry, becomes a vector of one; the list
    // that a multiple selection carries is handled below.
    if (represented.canConvert<Path>() && represented.userType() == qMetaTypeId<Path>()) {
        return std::vector<Path>{represented.value<Path>()};
    }
    if (represented.userType() == qMetaTypeId<QList<Path>>()) {
        const auto list = represented.value<QList<Path>>();
        return std::vector<Path>(list.begin(), list.end());
    }
    LOG_WARNING("represented object was not a path or array of paths. menuItem={} representedObject={}",
                sender ? sender->text() : QString(),
                represented.isValid() ? represented.toString() : QStringLiteral("nil"));
    return std::nullopt;
}

} // namespace

void ListWindow::revealInFinder(QAction* sender) {
    if (const auto paths = representedPaths(sender)) {
        run(GlobalCommands::reveal(*paths));
    }
}

void ListWindow::openInInfoWindow(QAction* sender) {
    const QVariant represented = sender ? sender->data() : QVariant();
    LOG_INFO("opening file info. {}",
             represented.canConvert<Path>() ? represented.value<Path>().description() : QStringLiteral("nil"));
    if (const auto paths = representedPaths(sender)) {
        run(GlobalCommands::fileInfo(*paths));
    }
}

// Redraw.

int ListWindow::visibleRowCount() const {
    // Adds up the top-level rows and the direct entries of each folder that is open and in view.
    // With 3 top-level rows, an open folder of 4 entries and an open folder of 2 inside it, the
    // count is 3 + 4 + 2 = 9. Collapsing the outer folder brings it back to 3, though the inner
    // one is still in m_expanded.
    const auto* source = m_core->currentState().dataSource.get();
    int count = source->rootCount();
    const QTreeView* outline = m_ui->outlineView;
    for (const QPersistentModelIndex& folder : m_expanded) {
        // A persistent index turns invalid when its row is removed, so folders no longer in the
        // list are skipped here.
        if (!folder.isValid() || !outline->isExpanded(folder)) {
            continue;
        }
        bool shown = true;
        for (QModelIndex above = folder.parent(); above.isValid(); above = above.parent()) {
            shown = shown && outline->isExpanded(above);
        }
        if (shown) {
            // rowCount gives one level only; entries further down are counted when the loop
            // reaches their own folder.
            count += source->rowCount(folder);
        }
    }
    return count;
}

// Redraws from the state and from the outline's current selection. Selection commands are switched
// off first and come back on only once a selection is certain, so the early return for an empty
// list leaves them off.
void ListWindow::update(const ListWindowState& state) {
    QTreeView* outline = m_ui->outlineView;
    QAction* actions = actionsToolbarItem();
    m_window->setWindowTitle(localized(QStringLiteral("Items:"), updateTable) + QLatin1Char(' ') +
                             QLocale().toString(visibleRowCount()));
    enableSelectionCommands(false);
    if (state.dataSource->rootCount() == 0) {
        // Raising the generation makes a folder total still being counted arrive too late to be
        // shown. The return below also leaves isInitialLoad set, so the first row is selected at a
        // later redraw that does have rows.
        ++m_shownGeneration;
        m_totalsFor.reset();
        m_ui->detailsTabView->setCurrentIndex(emptyTab);
        if (actions) {
            actions->setEnabled(false);
        }
        return;
    }
    QModelIndexList selected = tarrowin::selectedItems(*outline);
    if (!selected.isEmpty()) {
        if (actions) {
            actions->setEnabled(true);
        }
    } else {
        if (isInitialLoad) {
            const QModelIndex first = state.dataSource->index(0, 0);
            outline->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            outline->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        }
        if (actions) {
            actions->setEnabled(false);
        }
    }
    // Read again because the branch above may just have selected the first row.
    selected = tarrowin::selectedItems(*outline);
    enableSelectionCommands(!selected.isEmpty());
    // Null for no rows, for several, and for a single row without an item; all of these show the
    // count page.
    const PathListItem* single = selected.size() == 1 ? state.dataSource->itemAt(selected.first()) : nullptr;
    if (single) {
        m_ui->detailsTabView->setCurrentIndex(singleSelectionTab);
        showSelectedItem(*single);
    } else {
        m_ui->detailsTabView->setCurrentIndex(multipleSelectionTab);
        showSelectionCount(static_cast<int>(selected.size()));
    }
    isInitialLoad = false;
}

void ListWindow::enableSelectionCommands(bool enabled) {
    for (QAction* command :
         {m_ui->removeItemAction, m_ui->moveToTrashAction, m_ui->revealToolbarItem, m_ui->openToolbarItem,
          m_ui->infoToolbarItem, m_ui->moveItemsToolbarButton, m_ui->copyItemsToolbarButton}) {
        command->setEnabled(enabled);
    }
}

// Fills the page for one selected row. Most of it is set at once, but a folder's size needs a walk
// through its contents, so it is counted in the background and filled in later.
void ListWindow::showSelectedItem(const PathListItem& item) {
    m_ui->selectedItemIcon->setPixmap(item.icon().pixmap(QSize(64, 64)));
    m_ui->selectedItemName->setText(item.name());
    const Path& path = item.source();
    const auto finder = path.fileSystem().finderAttributes(path);
    m_ui->selectedItemKind->setText(
        finder && finder->kind() ? *finder->kind() : localized(QStringLiteral("Unknown File Type"), updateTable));
    // Redraws also happen when a folder is merely expanded or collapsed. Without this check each
    // of them would start the count again and put the "Calculating size..." text back.
    if (item.isExpandable() && m_totalsFor == path) {
        // Still the folder shown: its totals stay, or are still on their way.
    } else if (item.isExpandable()) {
        // Marks this request. If folder A gets 5 and the user then selects a file, the counter
        // goes to 6; when A's total arrives with 5, it no longer matches and is dropped.
        const quint64 generation = ++m_shownGeneration;
        m_totalsFor = path;
        m_ui->selectedItemSizePart2->clear();
        m_ui->selectedItemSizePart2->hide();
        m_ui->selectedItemSize->setText(localized(QStringLiteral("Calculating size..."), updateTable));
        // The window can be destroyed while the count runs. The background part only passes this
        // pointer along, and it is tested on the main thread, where the window lives.
        QPointer<ListWindow> window(this);
        Concurrency::runInBackground([window, path, generation] {
            const auto basic = path.fileSystem().basicAttributes(path);
            const qint64 size = basic ? basic->totalSize().actual : -1;
            const auto counts = Files::countContents(path, true);
            Concurrency::runOnMainThread([window, path, generation, size, counts] {
                // A late total is shown only while its folder is still the one selected row.
                if (!window || window->m_shownGeneration != generation) {
                    return;
                }
                // The generation changes only at a redraw, so the selection is asked as well, in
                // case it has moved on and no redraw has followed yet.
                const auto selection = window->m_core->currentState().selectedItems();
                if (selection.size() != 1 || !(selection.front() == path)) {
                    return;
                }
                window->m_ui->selectedItemSize->setText(sizeText(size));
                // When the contents could not be counted, the second line stays hidden and only
                // the size is shown.
                if (counts) {
                    window->m_ui->selectedItemSizePart2->setText(
                        filled(localized(QStringLiteral("for %i items (%i files and %i folders)"),
                                         QStringLiteral("Localizable")),
                               {counts->files + counts->folders, counts->files, counts->folders}));
                    window->m_ui->selectedItemSizePart2->show();
                }
            });
        });
    } else {
        // A file's size is already held by its item, so it is shown at once, and any folder count
        // still running is made out of date.
        ++m_shownGeneration;
        m_totalsFor.reset();
        m_ui->selectedItemSizePart2->clear();
        m_ui->selectedItemSizePart2->hide();
        m_ui->selectedItemSize->setText(sizeText(item.byteCount()));
    }
    // Two cases of missing dates look different: if the dates cannot be read at all, both fields
    // say "Unknown"; if only one is absent, dateText leaves that field empty.
    if (const auto dates = Files::dates(path)) {
        m_ui->selectedItemCreationDate->setText(dateText(dates->creation));
        m_ui->selectedItemModifiedDate->setText(dateText(dates->lastModified));
    } else {
        const QString unknown = localized(QStringLiteral("Unknown"), updateTable);
        m_ui->selectedItemCreationDate->setText(unknown);
        m_ui->selectedItemModifiedDate->setText(unknown);
    }
    // A screen reader names each date by its label; the date is what the field tells.
    for (QLabel* field : {m_ui->selectedItemCreationDate, m_ui->selectedItemModifiedDate}) {
        field->setAccessibleDescription(field->text());
    }
}

// Also used with a count of 0, when the list has rows but none is selected; the info button is
// then disabled. Forgetting m_totalsFor makes a folder selected again later start a new count.
void ListWindow::showSelectionCount(int count) {
    ++m_shownGeneration;
    m_totalsFor.reset();
    m_ui->selectedItemsCountLabel->setText(
        filled(localized(QStringLiteral("Items selected: %i"), QStringLiteral("Localizable")), {count}));
    m_ui->multipleSelectionInfoButton->setEnabled(count >= 1);
}

// The triggered signal says nothing about which case was picked, so each menu entry needs a slot
// of its own.
void ListWindow::convertToUpperCase() { run(ChangeCaseFormat{CaseFormat::upper}); }
void ListWindow::convertToLowerCase() { run(ChangeCaseFormat{CaseFormat::lower}); }
void ListWindow::convertToTitleCase() { run(ChangeCaseFormat{CaseFormat::title}); }

} // namespace tarrowin
