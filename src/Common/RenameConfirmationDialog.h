#pragma once

#include "Shell/ApplicationEvents.h"
#include "Components/CancellationToken.h"
#include "Common/Renaming/RenamingStrategy.h"
#include "Utilities/Path.h"
#include "Common/SheetDialog.h"
#include "Shell/WindowController.h"
#include "Shell/WindowServices.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QWidget;

namespace Ui {
class RenameConfirmationDialog;
}

namespace tarrowin {

// Renames a list of items by a rule one at a time: the user renames the item on show, skips it, renames all the
// remaining ones at once or aborts. The new names are computed once, on a background thread, while the progress
// bar moves and Abort answers; then the items whose name changes, or that get no new name, are offered one by
// one, entries before their folders, so renaming a folder never leaves its selected entries behind. Every
// rename that succeeded is kept in `results`, old path to the path the item has in the end. Run as a sheet it
// ends with 1 once every item has been dealt with and with -1001 after Abort (Escape and the close control abort
// too). Announces itself opened when its window loads and closed when the sheet ends.
class RenameConfirmationDialog : public WindowController {
    Q_OBJECT

public:
    static constexpr int okResponse = ModalResponse::OK;
    static constexpr int abortResponse = ModalResponse::abort;

    RenameConfirmationDialog(std::vector<Path> items, std::shared_ptr<const RenamingStrategy> strategy);
    ~RenameConfirmationDialog() override;

    // Runs the dialog window-modally on `parent`; `completion` hears the end code once, with the dialog still
    // alive. An empty list ends the sheet at once with 1.
    void beginSheet(QWidget* parent, std::function<void(int)> completion = {});

    // Exactly the renames that succeeded so far.
    const PathRenames& results() const { return m_results; }
    int index() const { return m_index; }
    // Whether the new names are still being computed.
    bool isComputing() const { return m_computing; }
    QDialog* dialog() const { return m_dialog; }

public slots:
    void renameItem();
    void skipItem();
    void renameRemaining();
    void abortRenaming();

protected:
    void windowDidLoad() override;

private:
    void computeNames();
    void showComputed(size_t computed);
    void namesComputed(std::vector<RenamingResult> names);
    void showItem(int index);
    // Renames the item at `position`; the reason when it failed.
    std::optional<QString> renameAt(size_t position);
    void closeWithReason(int code);

    std::vector<Path> m_items;
    // The new name of each item, once computed.
    std::vector<RenamingResult> m_names;
    std::shared_ptr<const RenamingStrategy> m_strategy;
    CancellationToken m_computation;
    bool m_computing = false;
    int m_index = 0;
    PathRenames m_results;
    std::unique_ptr<Ui::RenameConfirmationDialog> m_ui;
    QPointer<SheetDialog> m_dialog;
};

} // namespace tarrowin
