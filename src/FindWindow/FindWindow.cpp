/*
 * Runs the Find window: it builds the widgets and row controllers, turns the user's choices into
 * events for a store, and redraws from the state that comes back. The constructor only wires
 * things up; windowDidLoad creates the store, hands it to the rows and subscribes, so the handlers
 * send nothing until then. Searching goes from doSearching through ExecuteSearch into the state,
 * and update then opens, fills and closes the progress sheet. Three flags tell the sheet's
 * condition: whether it is showing, whether it is reporting an empty search, and whether the
 * window itself is closing it.
 */
#include "FindWindow/FindWindow.h"

#include "Shell/AppDelegate.h"
#include "Components/Logger.h"
#include "Controls/LocalizedControls.h"
#include "Controls/PopUpButtonAccessible.h"
#include "FindWindow/CustomSearchLocation.h"
#include "FindWindow/ExecuteSearch.h"
#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/RowControllers/ExtensionRow.h"
#include "FindWindow/RowControllers/ItemTypeRow.h"
#include "FindWindow/RowControllers/NameRow.h"
#include "FindWindow/RowControllers/PackageAndVisibilityRow.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Localizable.h"
#include "Shell/WindowEvents.h"
#include "Shell/WindowServices.h"
#include "ui_FindWindow.h"
#include "ui_SearchProgressSheet.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStandardItemModel>

namespace tarrowin {

namespace {

constexpr int tagRole = Qt::UserRole;

// Pairs items and tags by position, so the interface file's items must stand in the order of the
// tag lists. The shorter of the two ends the loop.
void setItemTags(QComboBox* popup, const std::vector<int>& tags) {
    for (int index = 0; index < popup->count() && index < int(tags.size()); ++index) {
        popup->setItemData(index, tags[size_t(index)], tagRole);
    }
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Empty when the home folder is the root, which has no last component; windowDidLoad then leaves
// the segment's text as the interface file has it.
QString homeFolderName() { return QFileInfo(QDir::homePath()).fileName(); }

// The progress sheet, which gives up its window when it closes.
class ProgressSheet : public QDialog {
public:
    using QDialog::QDialog;
    using QWidget::destroy;
};

// Keeps the result-action pop-up's item for adding to the front list usable only while a List window is open.
// Held by nothing but its subscription to the application-wide store.
class WindowEventWatcher {
public:
    explicit WindowEventWatcher(QComboBox* popup) : m_popup(popup) {}

    void update(const GlobalState& state) {
        if (!m_popup) {
            return;
        }
        const int index = m_popup->findData(int(ResultAction::addToFrontList), tagRole);
        auto* model = qobject_cast<QStandardItemModel*>(m_popup->model());
        if (index < 0 || !model) {
            return;
        }
        const auto service = WindowServices::listWindow();
        const bool listWindowOpen =
            service && std::any_of(state.activeWindows.begin(), state.activeWindows.end(),
                                   [&service](const std::shared_ptr<WindowController>& controller) {
                                       return controller && service->listWindowOf(controller->window()) != nullptr;
                                   });
        model->item(index)->setEnabled(listWindowOpen);
        if (!listWindowOpen && m_popup->currentIndex() == index) {
            // The pop-up's change reaches the state as the user's choice does.
            m_popup->setCurrentIndex(0);
        }
    }

private:
    QPointer<QComboBox> m_popup;
};

} // namespace

const std::vector<int>& FindWindow::resultActionTags() {
    static const std::vector<int> tags{int(ResultAction::newList), int(ResultAction::addToFrontList),
                                       int(ResultAction::infoWindow)};
    return tags;
}

// Zero stands for no limit: resultSetSizeUpdated turns it into an empty optional, while the other
// tags are the limit itself.
const std::vector<int>& FindWindow::maxResultsTags() {
    static const std::vector<int> tags{0, 10, 100, 1000, 10000};
    return tags;
}

FindWindow::FindWindow()
    : m_ui(std::make_unique<Ui::FindWindow>()), m_sheetUi(std::make_unique<Ui::SearchProgressSheet>()) {
    PopUpButtonAccessible::install();
    m_window = new QMainWindow();
    m_ui->setupUi(m_window);
    LocalizedControls::awakeFromInterface(m_window);
    setWindow(m_window);

    m_searchButton = m_ui->searchButton;
    m_resultActionPopup = m_ui->resultActionPopup;
    m_maxResultsPopup = m_ui->maxResultsPopup;
    m_customSearchLocationContainer = m_ui->customSearchLocationContainer;
    // Shown only while the location is custom folders, which it is not at first.
    m_customSearchLocationContainer->hide();
    setItemTags(m_resultActionPopup, resultActionTags());
    setItemTags(m_maxResultsPopup, maxResultsTags());

    m_searchLocationSegmentedButton = new QButtonGroup(m_window);
    m_searchLocationSegmentedButton->setExclusive(true);
    // These ids are what onSearchLocationChanged switches on; a changed id here needs the same
    // change there.
    m_searchLocationSegmentedButton->addButton(m_ui->localVolumesSegment, 0);
    m_searchLocationSegmentedButton->addButton(m_ui->startupVolumeSegment, 1);
    m_searchLocationSegmentedButton->addButton(m_ui->homeFolderSegment, 2);
    m_searchLocationSegmentedButton->addButton(m_ui->customFoldersSegment, 3);

    m_nameRow = std::make_shared<NameRow>(NameRow::Controls{m_ui->nameEnabledCheckbox, m_ui->nameSearchTypePopup,
                                                            m_ui->nameValueTextField, m_ui->nameCaseSensitiveCheckbox,
                                                            m_ui->nameHistoryButton, m_ui->namePatternErrorLabel});
    m_extensionRow =
        std::make_shared<ExtensionRow>(ExtensionRow::Controls{m_ui->extensionEnabledCheckbox, m_ui->extensionTypePopup,
                                                              m_ui->extensionValueField, m_ui->extensionHistoryButton});
    m_packageRow = std::make_shared<PackageAndVisibilityRow>(PackageAndVisibilityRow::Controls{
        m_ui->visibilityEnabledCheckbox, m_ui->packageEnabledCheckbox, m_ui->visibilityPopup});
    m_itemTypeRow = std::make_shared<ItemTypeRow>(
        ItemTypeRow::Controls{m_ui->itemTypeEnabledCheckbox, m_ui->itemTypePopup,
                              m_ui->packageRequirementEnabledCheckbox, m_ui->packageRequirementPopup});

    // The progress sheet is a window of its own, shown on the Find window while a search runs.
    auto* sheet = new ProgressSheet(m_window);
    m_sheetUi->setupUi(sheet);
    LocalizedControls::awakeFromInterface(sheet);
    sheet->setWindowModality(Qt::WindowModal);
    m_sheetUi->closeButton->hide();
    m_progressSheetWindow = sheet;
    m_progressSearchLocation = m_sheetUi->progressSearchLocation;
    m_progressItemsFoundLabel = m_sheetUi->progressItemsFoundLabel;
    m_progressIndicator = m_sheetUi->progressIndicator;
    m_progressIndicator->setRange(0, 1);

    // Changes of state, not clicks, so that a screen reader's press or toggle acts as a click does.
    connect(m_searchLocationSegmentedButton, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            onSearchLocationChanged();
        }
    });
    connect(m_resultActionPopup, &QComboBox::currentIndexChanged, this, [this] { changeDestination(); });
    connect(m_maxResultsPopup, &QComboBox::currentIndexChanged, this, [this] { resultSetSizeUpdated(); });
    connect(m_nameRow.get(), &NameRow::searchRequested, this, [this] { doSearching(); });
    connect(m_ui->extensionValueField, &QLineEdit::returnPressed, this, [this] { doSearching(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { doSearching(); });
    connect(m_sheetUi->showResultsButton, &QPushButton::clicked, this, [this] { showResults(); });
    connect(m_sheetUi->stopButton, &QPushButton::clicked, this, [this] { cancelSearch(); });
    connect(m_sheetUi->closeButton, &QPushButton::clicked, this, [this] { endProgressSheet(); });
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        m_progressShowing = false;
        m_sheetFinished = false;
        // A closed sheet leaves the accessibility tree with its window; the next search makes a new one.
        sheet->destroy();
    });
    // Escape ends the sheet as Stop does; a sheet ended without stopping would leave the search running unseen.
    connect(sheet, &QDialog::rejected, this, [this] {
        // The flag keeps a close that began in endProgressSheet from being taken for the user's
        // Escape, which would send a second, contrary end of the search.
        if (!m_endingSheet) {
            cancelSearch();
        }
    });
}

FindWindow::~FindWindow() = default;

void FindWindow::windowDidLoad() {
    announceOpened();

    if (auto* delegate = AppDelegate::shared()) {
        // Subscribed before the store exists, so that the pop-up's item is set at once.
        auto watcher = std::make_shared<WindowEventWatcher>(m_resultActionPopup);
        delegate->reactor->subscribe(m_resultActionPopup.data(),
                                     [watcher](const GlobalState& state) { watcher->update(state); });
    }

    // The start-up volume's name and the home folder's, where they can be had.
    for (const Volume& volume : FileSystems::mountedVolumes()) {
        if (volume.mountLocation.url().pathBytes() == "/") {
            if (!volume.name.isEmpty()) {
                m_ui->startupVolumeSegment->setText(volume.name);
            }
            break;
        }
    }
    if (const QString home = homeFolderName(); !home.isEmpty()) {
        m_ui->homeFolderSegment->setText(home);
    }

    // The rows need the store before Loaded is sent, and update sends through m_core, so creating
    // the store, handing it out, subscribing and sending Loaded must stay in this order.
    m_core = FindWindowStore::create(FindWindowState(), {m_nameRow, m_extensionRow});
    m_nameRow->setReactor(m_core);
    m_extensionRow->setReactor(m_core);
    m_packageRow->setReactor(m_core);
    m_itemTypeRow->setReactor(m_core);
    m_customSearchLocationContainer->setReactor(m_core);
    m_core->subscribe(this, [this](const FindWindowState& state) { update(state); });
    // Attached by weak pointer, so the store does not keep the row alive; the function it returns
    // detaches the row when the window closes.
    m_middlewareDisconnects.push_back(m_core->attach(std::weak_ptr<Middleware<FindWindowState>>(m_itemTypeRow)));
    m_core->send(WindowEvents::Loaded());
    // Ready for typing: the name is what most searches look for.
    m_ui->nameValueTextField->setFocus();
}

void FindWindow::windowWillClose() {
    for (const auto& disconnect : m_middlewareDisconnects) {
        disconnect();
    }
    m_middlewareDisconnects.clear();
}

QString FindWindow::locationText(const SearchLocation& location) const {
    switch (location.kind()) {
    case SearchLocation::Kind::local: {
        QStringList names;
        // The same test as in ExecuteSearch::roots, so that the sheet names the volumes the walks
        // cover; the two must change together.
        for (const Volume& volume : FileSystems::mountedVolumes()) {
            if (volume.isLocal) {
                names.append(quoted(volume.name));
            }
        }
        return names.join(QStringLiteral(", "));
    }
    case SearchLocation::Kind::root: {
        FileSystem& system = FileSystems::defaultSystem();
        const std::optional<QString> name = system.volumeName(system.rootPath());
        return name ? quoted(*name) : localized(QStringLiteral("Unknown"), QStringLiteral("FileSystem"));
    }
    case SearchLocation::Kind::home:
        return quoted(homeFolderName());
    case SearchLocation::Kind::other: {
        QStringList paths;
        for (const Path& folder : location.included()) {
            paths.append(quoted(folder.description()));
        }
        return paths.join(QStringLiteral(", "));
    }
    }
    return {};
}

void FindWindow::openProgressSheet(const SearchLocation& location) {
    m_progressSearchLocation->setText(localized(QStringLiteral("Searching"), QStringLiteral("Find Window")) +
                                      QLatin1Char(' ') + locationText(location));
    setSheetFinished(false);
    // Set before the sheet opens and tested in update, so that further updates during the same
    // search only refresh the count.
    m_progressShowing = true;
    m_progressSheetWindow->open();
}

// Switches the sheet between running, with Stop and Show Results, and finished, with Close alone.
// The default button moves too, so that Return presses a visible one.
void FindWindow::setSheetFinished(bool finished) {
    m_sheetFinished = finished;
    // A range of 0 to 0 makes Qt show a busy bar, since the number of items to walk is not known;
    // 0 to 1 stops the motion.
    m_progressIndicator->setRange(0, finished ? 1 : 0);
    m_sheetUi->stopButton->setVisible(!finished);
    m_sheetUi->showResultsButton->setVisible(!finished);
    m_sheetUi->closeButton->setVisible(finished);
    m_sheetUi->showResultsButton->setDefault(!finished);
    m_sheetUi->closeButton->setDefault(finished);
    if (finished) {
        m_sheetUi->closeButton->setFocus();
    }
}

void FindWindow::showMatchCount(qsizetype count) {
    m_progressItemsFoundLabel->setText(localized(QStringLiteral("Matches Found:"), QStringLiteral("Find Window")) +
                                       QLatin1Char(' ') + QString::number(count));
}

// Handles three cases in turn: a running search, a search that newly found nothing, and no search
// to show. While a search runs it returns early, so the folder list's visibility and the window's
// height change only when none does.
void FindWindow::update(const FindWindowState& state) {
    if (state.currentSearch) {
        if (!m_progressShowing) {
            openProgressSheet(state.location);
        }
        const qsizetype count = state.currentSearch->results.size();
        showMatchCount(count);
        // The count may pass the limit, hence the test for at least: with a limit of 100, a count
        // of 98 goes on, and one of 100 or 130 ends the search the way Show Results does.
        if (state.maxResults && count >= qsizetype(*state.maxResults)) {
            m_core->send(SearchTerminated(true));
            endProgressSheet();
        }
        return;
    }
    // Compared with the last one reported, because the state can still hold the same search at a
    // later update; without the test the sheet would open again after the user closed it.
    if (state.searchThatFoundNothing && state.searchThatFoundNothing != m_reportedEmptySearch) {
        // A search that found nothing opens no window, so the sheet stays to say so until the user closes it.
        m_reportedEmptySearch = state.searchThatFoundNothing;
        if (!m_progressShowing) {
            openProgressSheet(state.location);
        }
        showMatchCount(0);
        setSheetFinished(true);
    } else if (!m_sheetFinished) {
        // Reached when a search ended with results or none has run; a sheet saying that nothing
        // was found is left alone until its own close clears the flag.
        endProgressSheet();
        m_progressIndicator->setRange(0, 1);
    }
    const bool showsFolders = state.location.kind() == SearchLocation::Kind::other;
    // isVisibleTo asks whether the list would show if the window did, so it works even before the
    // window first appears, when isVisible would be false.
    if (m_customSearchLocationContainer->isVisibleTo(m_window) != showsFolders) {
        // The window grows to show the folders and gives the room back when they go.
        const int spacing = m_window->centralWidget()->layout()->spacing();
        // A hidden list has no current height to go by, so growing takes its size hint; shrinking
        // takes the height it has now, which may have changed with the window's size.
        const int folders = showsFolders ? m_customSearchLocationContainer->sizeHint().height()
                                         : m_customSearchLocationContainer->height();
        // With a spacing of 8 and folders 150 high, a window of 400 grows to 558, and hiding the
        // list at that height brings it back to 400.
        const int height = m_window->height() + (showsFolders ? folders + spacing : -(folders + spacing));
        m_customSearchLocationContainer->setVisible(showsFolders);
        // The layouts take the change in first: until then the window keeps its old minimum height.
        m_window->centralWidget()->layout()->activate();
        m_window->layout()->activate();
        if (m_window->isVisible()) {
            m_window->resize(m_window->width(), std::max(height, m_window->minimumSizeHint().height()));
        }
    }
}

// Can be called with no sheet up: the flags are then all it clears. Otherwise done runs the
// finished handler from the constructor, which also resets the flags and gives up the sheet's
// native window.
void FindWindow::endProgressSheet() {
    if (m_progressSheetWindow && m_progressSheetWindow->isVisible()) {
        m_endingSheet = true;
        m_progressSheetWindow->done(QDialog::Accepted);
        m_endingSheet = false;
    }
    m_progressShowing = false;
    m_sheetFinished = false;
}

void FindWindow::onSearchLocationChanged() {
    if (!m_core) {
        return;
    }
    // The default takes 0, the local volumes, and also -1, which the group returns when no button
    // is checked.
    switch (m_searchLocationSegmentedButton->checkedId()) {
    case 1:
        m_core->send(SearchLocationUpdated(SearchLocation::root()));
        break;
    case 2:
        m_core->send(SearchLocationUpdated(SearchLocation::home()));
        break;
    case 3:
        m_core->send(SearchLocationUpdated(SearchLocation::other(m_customSearchLocationContainer->includedPaths(),
                                                                 m_customSearchLocationContainer->excludedPaths())));
        break;
    default:
        m_core->send(SearchLocationUpdated(SearchLocation::local()));
        break;
    }
}

void FindWindow::changeDestination() {
    const auto action = resultActionFromRawValue(m_resultActionPopup->currentData(tagRole).toInt());
    if (m_core && action) {
        m_core->send(ResultActionUpdated(*action));
    }
}

void FindWindow::resultSetSizeUpdated() {
    if (!m_core) {
        return;
    }
    const int tag = m_maxResultsPopup->currentData(tagRole).toInt();
    // A tag of 100 sends a limit of 100, while 0 sends an empty optional, with which update does
    // not end a search by its count.
    m_core->send(MaxResultsUpdated(tag == 0 ? std::nullopt : std::optional<int>(tag)));
}

void FindWindow::doSearching() {
    // Return in a text field and the search button both lead here, so a second request while a
    // search runs has to be dropped.
    if (!m_core || m_core->currentState().currentSearch) {
        return;
    }
    // Typing that still waits for its debounce belongs to this search.
    m_nameRow->applyPendingEdit();
    m_extensionRow->applyPendingEdit();
    // Read only after the edits above, because they can change the pattern and so whether it
    // compiles.
    if (const auto& invalid = m_core->currentState().invalidNamePattern) {
        // Searching with the pattern before it would find what the user no longer asks for.
        auto* alert = new QMessageBox(
            QMessageBox::Warning, localized(QStringLiteral("The search cannot start"), QStringLiteral("Find Window")),
            localized(QStringLiteral("The name pattern does not compile: "), QStringLiteral("Find Window")) + *invalid,
            QMessageBox::Ok, m_window);
        alert->setObjectName(QStringLiteral("invalidPatternAlert"));
        // The alert opens without waiting for the user and outlives this call, so it lives on the
        // heap and deletes itself when closed.
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
        return;
    }
    m_core->run(ExecuteSearch());
}

// Ends the search early with what it has found: true is also what reaching the limit sends, while
// cancelSearch sends false.
void FindWindow::showResults() {
    if (m_core) {
        m_core->send(SearchTerminated(true));
    }
    endProgressSheet();
}

void FindWindow::cancelSearch() {
    if (m_core) {
        m_core->send(SearchTerminated(false));
    }
    endProgressSheet();
}

} // namespace tarrowin
