/*
 * Wraps the two rename dialogs in handles, so the shell can run them through interfaces without
 * knowing their classes. A handle pairs a QPointer, which turns null if the dialog object is
 * destroyed, with a shared handle that keeps it alive. Calls test the pointer first and otherwise
 * do nothing or return an empty result.
 */
#include "Common/RenameDialogFactory.h"

#include "Common/RenameConfirmationDialog.h"
#include "Common/RenameDialog.h"

#include <QPointer>

namespace tarrowin {

namespace {

// Each handle holds its dialog: the caller reads the rule or the results once the sheet has ended, when the
// application-wide store has let the dialog go already.
class DialogHandle : public RenameDialogHandle {
public:
    // The dialog must not be null, since its shared handle is taken at once.
    explicit DialogHandle(RenameDialog* dialog) : m_dialog(dialog), m_hold(dialog->sharedHandle()) {}

    void show() override {
        if (m_dialog) {
            m_dialog->show();
        }
    }

    // If the dialog is gone, the completion is dropped without being called.
    void beginSheet(QWidget* parent, SheetCompletion completion) override {
        if (m_dialog) {
            m_dialog->beginSheet(parent, std::move(completion));
        }
    }

    // Built from the state at the time of the call, so it follows the latest edits and is null
    // while the rule cannot run.
    std::shared_ptr<const RenamingStrategy> strategy() const override {
        return m_dialog ? m_dialog->reactor()->currentState().strategy() : nullptr;
    }

private:
    QPointer<RenameDialog> m_dialog;
    std::shared_ptr<WindowController> m_hold;
};

class ConfirmationHandle : public RenameConfirmationHandle {
public:
    explicit ConfirmationHandle(RenameConfirmationDialog* dialog) : m_dialog(dialog), m_hold(dialog->sharedHandle()) {}

    void beginSheet(QWidget* parent, SheetCompletion completion) override {
        if (m_dialog) {
            m_dialog->beginSheet(parent, std::move(completion));
        }
    }

    // A dialog that is gone reads as nothing renamed.
    PathRenames results() const override { return m_dialog ? m_dialog->results() : PathRenames(); }

private:
    QPointer<RenameConfirmationDialog> m_dialog;
    std::shared_ptr<WindowController> m_hold;
};

} // namespace

std::unique_ptr<RenameDialogHandle> RenameDialogFactory::makeRenameDialog(const std::vector<Path>& items) {
    return std::make_unique<DialogHandle>(new RenameDialog(items));
}

std::unique_ptr<RenameConfirmationHandle>
RenameDialogFactory::makeRenameConfirmation(const std::vector<Path>& items,
                                            std::shared_ptr<const RenamingStrategy> strategy) {
    return std::make_unique<ConfirmationHandle>(new RenameConfirmationDialog(items, std::move(strategy)));
}

void RenameDialogFactory::registerService() {
    WindowServices::registerRenameWindow(std::make_shared<RenameDialogFactory>());
}

} // namespace tarrowin
