#pragma once

#include "Common/RenameDialogState.h"
#include "Components/StateStore.h"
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
class RenameDialog;
}

namespace tarrowin {

class RenamePreviewModel;
class RenamingStrategy;

// The rename-by-rule dialog. Every control change goes to the dialog's own store as an event; what the store
// holds is shown back: which controls the rule needs, the live preview of every item and whether Rename can run.
// Run as a sheet, Rename ends it with -1002 and Cancel with 0, and the caller carries on from the rule. On its own,
// Rename asks for confirmation of every item itself and the dialog stays open, holding the renamed items.
class RenameDialog : public WindowController {
    Q_OBJECT

public:
    static constexpr int continueResponse = ModalResponse::continueResponse;
    static constexpr int cancelResponse = ModalResponse::cancel;

    explicit RenameDialog(std::vector<Path> items);
    ~RenameDialog() override;

    const std::shared_ptr<RenameDialogStore>& reactor() const { return m_reactor; }

    // Runs the dialog window-modally on `parent`; `completion` hears the end code once, with the dialog still
    // alive, so the caller can read the rule.
    void beginSheet(QWidget* parent, std::function<void(int)> completion = {});
    // Shows the dialog as a window of its own.
    void show();

    bool isSheet() const { return m_isSheet; }
    QDialog* dialog() const { return m_dialog; }
    RenamePreviewModel* preview() const { return m_preview; }

public slots:
    void execute();
    void cancel();

protected:
    void windowDidLoad() override;

private:
    void makeWindow(QWidget* parent);
    void connectControls();
    void update(const RenameDialogState& state);
    void showNameChangeControls(const ChangeMode& mode);
    void confirmItself();

    std::shared_ptr<RenameDialogStore> m_reactor;
    std::unique_ptr<Ui::RenameDialog> m_ui;
    QPointer<SheetDialog> m_dialog;
    RenamePreviewModel* m_preview = nullptr;
    std::vector<Path> m_shownItems;
    std::shared_ptr<const RenamingStrategy> m_strategy;
    bool m_isSheet = false;
};

} // namespace tarrowin
