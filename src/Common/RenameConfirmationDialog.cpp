#include "Common/RenameConfirmationDialog.h"

#include "Common/ItemRenaming.h"
#include "Common/SheetDialog.h"
#include "Components/LogBackend.h"
#include "RenamingStrategy.h"
#include "Utilities/Localizable.h"
#include "ui_RenameConfirmationDialog.h"

#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>

namespace tarrowin {

RenameConfirmationDialog::RenameConfirmationDialog(std::vector<Path> items,
                                                   std::shared_ptr<const RenamingStrategy> strategy)
    : m_items(std::move(items)), m_strategy(std::move(strategy)),
      m_ui(std::make_unique<Ui::RenameConfirmationDialog>()) {}

RenameConfirmationDialog::~RenameConfirmationDialog() = default;

void RenameConfirmationDialog::beginSheet(QWidget* parent, std::function<void(int)> completion) {
    if (m_dialog) {
        return;
    }
    // Escape and the close control leave the renames made so far, as Abort does.
    m_dialog = new SheetDialog(parent, abortResponse);
    m_ui->setupUi(m_dialog);
    setWindow(m_dialog);
    connect(m_ui->renameButton, &QPushButton::clicked, this, &RenameConfirmationDialog::renameItem);
    connect(m_ui->skipButton, &QPushButton::clicked, this, &RenameConfirmationDialog::skipItem);
    connect(m_ui->renameRemainingButton, &QPushButton::clicked, this, &RenameConfirmationDialog::renameRemaining);
    connect(m_ui->abortButton, &QPushButton::clicked, this, &RenameConfirmationDialog::abortRenaming);
    loadWindow();
    m_dialog->begin(std::move(completion), sharedHandle());
    if (m_items.empty()) {
        // With nothing to confirm the sheet ends once it has begun, so the caller hears its code as usual.
        QMetaObject::invokeMethod(this, [this] { closeWithReason(okResponse); }, Qt::QueuedConnection);
    }
}

void RenameConfirmationDialog::windowDidLoad() {
    announceOpened();
    showItem(0);
}

void RenameConfirmationDialog::showItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        return;
    }
    m_ui->progressBar->setValue(static_cast<int>(double(index) / double(m_items.size()) * 100.0));
    const Path& item = m_items[static_cast<size_t>(index)];
    m_ui->currentNameLabel->setText(item.url().lastComponent());
    const RenamingResult computed = m_strategy->applyToItem(item);
    if (computed.succeeded()) {
        m_ui->newNameField->setText(computed.newName());
        m_ui->renameButton->setEnabled(true);
    } else {
        m_ui->newNameField->setText(
            localized(QStringLiteral("Unable to calculate new name"), QStringLiteral("RenameConfirmationDialog")));
        m_ui->renameButton->setEnabled(false);
    }
}

void RenameConfirmationDialog::renameItem() {
    if (m_index >= static_cast<int>(m_items.size())) {
        return;
    }
    const Path& item = m_items[static_cast<size_t>(m_index)];
    const auto outcome = ItemRenaming::rename(*m_strategy, item);
    if (!outcome.renamed) {
        LOG_ERROR("Failed to move item: {} to new location. error={}", item.description(), outcome.error);
        if (m_dialog) {
            auto* alert = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Unable to rename file"),
                                          QMessageBox::Ok, m_dialog);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->open();
            m_ui->renameButton->setEnabled(false);
        }
        return;
    }
    if (!outcome.unchanged) {
        m_results.insert_or_assign(item, *outcome.renamed);
    }
    skipItem();
}

void RenameConfirmationDialog::skipItem() {
    if (m_index + 1 >= static_cast<int>(m_items.size())) {
        closeWithReason(okResponse);
        return;
    }
    ++m_index;
    showItem(m_index);
}

void RenameConfirmationDialog::renameRemaining() {
    for (size_t position = static_cast<size_t>(std::max(m_index, 0)); position < m_items.size(); ++position) {
        const Path& item = m_items[position];
        const auto outcome = ItemRenaming::rename(*m_strategy, item);
        if (!outcome.renamed) {
            LOG_ERROR("Failed to rename item during batch rename. item={} error={}", item.description(),
                      outcome.error);
        } else if (!outcome.unchanged) {
            m_results.insert_or_assign(item, *outcome.renamed);
        }
    }
    closeWithReason(okResponse);
}

void RenameConfirmationDialog::abortRenaming() { closeWithReason(abortResponse); }

void RenameConfirmationDialog::closeWithReason(int code) {
    if (!m_dialog || !m_dialog->isVisible()) {
        return;
    }
    // Ending the dialog hides its window, which announces it closed to the application-wide store.
    m_dialog->done(code);
}

} // namespace tarrowin
