#pragma once

#include "FindWindow/FindWindowState.h"
#include "Shell/WindowController.h"

#include "FindWindow/CustomSearchLocation.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;

namespace Ui {
class FindWindow;
class SearchProgressSheet;
} // namespace Ui

namespace tarrowin {

class ExtensionRow;
class ItemTypeRow;
class NameRow;
class PackageAndVisibilityRow;

// The controller of one Find window: it owns the window's store, wires the criterion rows and the custom-folder
// view to it once the window has loaded, turns the location, result and maximum choices into events, starts
// searches and shows their progress in a sheet.
class FindWindow : public WindowController {
    Q_OBJECT
public:
    FindWindow();
    ~FindWindow() override;

    // The window's store; made when the window has loaded, null before.
    const std::shared_ptr<FindWindowStore>& core() const { return m_core; }

    // Draws a new state. Main thread.
    void update(const FindWindowState& state);

    QMainWindow* mainWindow() const { return m_window; }
    QDialog* progressSheetWindow() const { return m_progressSheetWindow; }
    bool isProgressShowing() const { return m_progressShowing; }
    NameRow* nameRow() const { return m_nameRow.get(); }
    ExtensionRow* extensionRow() const { return m_extensionRow.get(); }
    ItemTypeRow* itemTypeRow() const { return m_itemTypeRow.get(); }
    PackageAndVisibilityRow* packageRow() const { return m_packageRow.get(); }
    CustomSearchLocation* customSearchLocationContainer() const { return m_customSearchLocationContainer; }

    // The item tags of the pop-ups, from the first item on.
    static const std::vector<int>& resultActionTags();
    static const std::vector<int>& maxResultsTags();

public slots:
    void onSearchLocationChanged();
    void changeDestination();
    void resultSetSizeUpdated();
    void doSearching();
    void showResults();
    void cancelSearch();

protected:
    void windowDidLoad() override;
    void windowWillClose() override;

private:
    QString locationText(const SearchLocation& location) const;
    void endProgressSheet();
    void openProgressSheet(const SearchLocation& location);
    // Finished: the search found nothing, and the sheet offers only Close.
    void setSheetFinished(bool finished);
    void showMatchCount(qsizetype count);

    std::shared_ptr<FindWindowStore> m_core;
    std::vector<std::function<void()>> m_middlewareDisconnects;
    std::unique_ptr<Ui::FindWindow> m_ui;
    std::unique_ptr<Ui::SearchProgressSheet> m_sheetUi;
    QMainWindow* m_window = nullptr;
    QPointer<QPushButton> m_searchButton;
    QButtonGroup* m_searchLocationSegmentedButton = nullptr;
    QPointer<QComboBox> m_resultActionPopup;
    QPointer<QComboBox> m_maxResultsPopup;
    std::shared_ptr<NameRow> m_nameRow;
    std::shared_ptr<ExtensionRow> m_extensionRow;
    std::shared_ptr<PackageAndVisibilityRow> m_packageRow;
    std::shared_ptr<ItemTypeRow> m_itemTypeRow;
    QPointer<QDialog> m_progressSheetWindow;
    QPointer<QLabel> m_progressSearchLocation;
    QPointer<QLabel> m_progressItemsFoundLabel;
    QPointer<QProgressBar> m_progressIndicator;
    bool m_progressShowing = false;
    // The sheet is being ended by the window, not by the user pressing Escape.
    bool m_endingSheet = false;
    bool m_sheetFinished = false;
    // The search whose empty result the sheet has shown, so that later states do not show it again.
    std::optional<quint64> m_reportedEmptySearch;
    QPointer<CustomSearchLocation> m_customSearchLocationContainer;
};

} // namespace tarrowin
