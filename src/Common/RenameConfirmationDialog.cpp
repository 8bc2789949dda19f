/*
 * Runs a sheet that renames items by a rule, after a background worker has computed all the new
 * names. Loading the window starts the worker; its names return to the main thread, where
 * namesComputed drops the items that would not change and shows the first one left. From then on
 * m_items and m_names are parallel lists and m_index is the item on show, which the buttons rename
 * or step past. Endings chosen by the buttons go through closeWithReason, which also cancels the
 * worker.
 */
#include "Common/RenameConfirmationDialog.h"

#include "Common/Renaming/ItemRenaming.h"
#include "Common/SheetDialog.h"
#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Utilities/Localizable.h"
#include "ui_RenameConfirmationDialog.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace tarrowin {

namespace {

const QString table = QStringLiteral("RenameConfirmationDialog");

// Counts slashes: "/a/b/c" gives 3 and its folder "/a/b" gives 2.
qsizetype depthOf(const Path& item) { return item.url().pathBytes().count('/'); }

// Entries before the folders that hold them: once a folder has its new name, the paths of its entries are gone.
std::vector<Path> deepestFirst(std::vector<Path> items) {
    // Stable, so items of equal depth keep the order the caller listed them in.
    std::stable_sort(items.begin(), items.end(), [](const Path& a, const Path& b) { return depthOf(a) > depthOf(b); });
    return items;
}

// Rounds down: 1 of 3 gives 33. An empty whole is answered first, since 0/0 is NaN and casting
// that to int is undefined.
int percentOf(size_t part, size_t whole) {
    return whole == 0 ? 0 : static_cast<int>(double(part) / double(whole) * 100.0);
}

// What the user reads about one item that kept its name.
QString failureText(const Path& item, const RenamingResult& name, const QString& reason) {
    if (!name.succeeded()) {
        return localized(QStringLiteral("“%1” has no new name: %2"), table).arg(item.url().lastComponent(), reason);
    }
    return localized(QStringLiteral("“%1” could not be renamed to “%2”: %3"), table)
        .arg(item.url().lastComponent(), name.newName(), reason);
}

// open() returns at once, so the alert lives on the heap and deletes itself when closed. Callers
// carry on while it is still on show.
void showAlert(QWidget* parent, const QString& text, const QString& informativeText) {
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
    alert->setInformativeText(informativeText);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

} // namespace

// Sorts once, up front; the worker, m_names and m_index all go by this order.
RenameConfirmationDialog::RenameConfirmationDialog(std::vector<Path> items,
                                                   std::shared_ptr<const RenamingStrategy> strategy)
    : m_items(deepestFirst(std::move(items))),
      m_strategy(std::move(strategy)),
      m_ui(std::make_unique<Ui::RenameConfirmationDialog>()) {}

// The worker has its own copies of the items and the strategy, so it may outlive the dialog.
// Cancelling makes it stop before its next name.
RenameConfirmationDialog::~RenameConfirmationDialog() { m_computation.cancel(); }

void RenameConfirmationDialog::beginSheet(QWidget* parent, std::function<void(int)> completion) {
    // A second call while the sheet exists is ignored, and its completion is never called.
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
    // A window that went away with its parent needs no names any more.
    connect(m_dialog, &QObject::destroyed, this, [stop = m_computation] { stop.cancel(); });
    loadWindow();
    m_dialog->begin(std::move(completion), sharedHandle());
}

void RenameConfirmationDialog::windowDidLoad() {
    announceOpened();
    computeNames();
}

void RenameConfirmationDialog::computeNames() {
    // While this is set, renaming and skipping return at once, even when called directly as slots;
    // aborting still works.
    m_computing = true;
    for (QPushButton* button : {m_ui->renameButton, m_ui->skipButton, m_ui->renameRemainingButton}) {
        button->setEnabled(false);
    }
    m_ui->progressBar->setValue(0);
    // A rule may take tens of milliseconds a name (a pattern running into its time limit): on the GUI thread a
    // thousand names would freeze every window for half a minute.
    QPointer<RenameConfirmationDialog> self(this);
    // The worker never uses `self` on its own thread. It is checked and used only in calls run on
    // the main thread, where the dialog cannot vanish between the two.
    Concurrency::runInBackground([self, items = m_items, strategy = m_strategy, stop = m_computation] {
        std::vector<RenamingResult> names;
        names.reserve(items.size());
        for (const Path& item : items) {
            // Asked before each name, so a cancel waits for one name at most.
            if (stop.isCancellationRequested()) {
                return;
            }
            names.push_back(strategy->applyToItem(item));
            const size_t computed = names.size();
            // Posts only when the whole percentage changes: of 1000 items the 9th still gives 0
            // and the 10th gives 1. Even a very long list thus posts no more than a hundred
            // updates.
            if (percentOf(computed, items.size()) != percentOf(computed - 1, items.size())) {
                Concurrency::runOnMainThread([self, computed] {
                    if (self) {
                        self->showComputed(computed);
                    }
                });
            }
        }
        Concurrency::runOnMainThread([self, stop, names = std::move(names)]() mutable {
            // A cancel can also arrive after the last name, while this call is waiting its turn;
            // the names are then dropped.
            if (self && !stop.isCancellationRequested()) {
                self->namesComputed(std::move(names));
            }
        });
    });
}

void RenameConfirmationDialog::showComputed(size_t computed) {
    if (m_computing && m_dialog) {
        m_ui->progressBar->setValue(percentOf(computed, m_items.size()));
    }
}

void RenameConfirmationDialog::namesComputed(std::vector<RenamingResult> names) {
    // With the sheet gone m_computing stays set, so the rename slots keep ignoring items that
    // never got their names.
    if (!m_dialog || !m_dialog->isVisible()) {
        return;
    }
    m_computing = false;
    std::vector<Path> offered;
    std::vector<RenamingResult> offeredNames;
    // The names were computed from a copy of m_items, which has not changed since, so one position
    // serves both lists. Filtering them together keeps them parallel.
    for (size_t position = 0; position < m_items.size(); ++position) {
        const Path& item = m_items[position];
        const RenamingResult& name = names[position];
        // An item without a new name is offered too: the user sees why, and nothing is left out in silence.
        if (!name.succeeded() || ItemRenaming::changes(item, name.newName())) {
            offered.push_back(item);
            offeredNames.push_back(name);
        }
    }
    m_items = std::move(offered);
    m_names = std::move(offeredNames);
    // An empty list, or one where no name would change, counts as finished and not as aborted.
    if (m_items.empty()) {
        closeWithReason(okResponse);
        return;
    }
    m_ui->skipButton->setEnabled(true);
    m_ui->renameRemainingButton->setEnabled(true);
    showItem(0);
}

void RenameConfirmationDialog::showItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size())) {
        return;
    }
    // From here the bar counts items passed: on the second of four it stands at 25.
    m_ui->progressBar->setValue(percentOf(static_cast<size_t>(index), m_items.size()));
    const Path& item = m_items[static_cast<size_t>(index)];
    m_ui->currentNameLabel->setText(item.url().lastComponent());
    const RenamingResult& computed = m_names[static_cast<size_t>(index)];
    if (computed.succeeded()) {
        m_ui->newNameField->setText(computed.newName());
        m_ui->renameButton->setEnabled(true);
    } else {
        m_ui->newNameField->setText(localized(QStringLiteral("Unable to calculate new name"), table));
        m_ui->renameButton->setEnabled(false);
    }
}

std::optional<QString> RenameConfirmationDialog::renameAt(size_t position) {
    const Path& item = m_items[position];
    const RenamingResult& name = m_names[position];
    if (!name.succeeded()) {
        return name.error();
    }
    const auto outcome = ItemRenaming::rename(item, name.newName());
    if (!outcome.renamed) {
        return outcome.error;
    }
    // The item already has this name: a success, but no rename to record in m_results.
    if (outcome.unchanged) {
        return std::nullopt;
    }
    // Entries renamed before their folder are held by the paths they have in the folder's new place.
    const Path& renamed = *outcome.renamed;
    // The trailing slash keeps "/d/older" out when "/d/old" is renamed. If "/d/old/x" became
    // "/d/old/y" and the folder then becomes "/d/new", cutting "/d/old/" leaves "y", and the
    // entry's result is now "/d/new/y". The keys keep the old paths.
    const QByteArray inside = item.url().pathBytes() + '/';
    for (auto& [from, to] : m_results) {
        if (to.url().bytes().startsWith(inside)) {
            to = Path(to.fileSystem(),
                      FileUrl::fromBytesExactly(renamed.url().pathBytes() + '/' + to.url().bytes().mid(inside.size())));
        }
    }
    m_results.insert_or_assign(item, renamed);
    return std::nullopt;
}

void RenameConfirmationDialog::renameItem() {
    if (m_computing || m_index >= static_cast<int>(m_items.size())) {
        return;
    }
    const auto position = static_cast<size_t>(m_index);
    if (const auto reason = renameAt(position)) {
        const Path& item = m_items[position];
        LOG_ERROR("Failed to move item: {} to new location. error={}", item.description(), *reason);
        if (m_dialog) {
            showAlert(m_dialog, localized(QStringLiteral("Unable to rename file"), table),
                      failureText(item, m_names[position], *reason));
            // m_index has not moved, so the failed item stays on show; the user can skip it,
            // rename the rest or abort.
            m_ui->renameButton->setEnabled(false);
        }
        return;
    }
    // A success moves on as a skip does, which ends the sheet after the last item.
    skipItem();
}

void RenameConfirmationDialog::skipItem() {
    if (m_computing) {
        return;
    }
    if (m_index + 1 >= static_cast<int>(m_items.size())) {
        closeWithReason(okResponse);
        return;
    }
    ++m_index;
    showItem(m_index);
}

void RenameConfirmationDialog::renameRemaining() {
    if (m_computing) {
        return;
    }
    size_t failed = 0;
    QString firstFailure;
    // Starts with the item on show, so one whose rename has just failed is tried again. A failure
    // does not stop the loop: all are logged and counted, but only the first is explained in the
    // alert.
    for (size_t position = static_cast<size_t>(std::max(m_index, 0)); position < m_items.size(); ++position) {
        if (const auto reason = renameAt(position)) {
            const Path& item = m_items[position];
            LOG_ERROR("Failed to rename item during batch rename. item={} error={}", item.description(), *reason);
            if (failed++ == 0) {
                firstFailure = failureText(item, m_names[position], *reason);
            }
        }
    }
    // Fetched before closing, because the sheet may not be there to ask afterwards.
    QWidget* owner = m_dialog ? m_dialog->parentWidget() : nullptr;
    closeWithReason(okResponse);
    if (failed > 0) {
        // On the window the sheet ran on: the sheet itself is gone.
        showAlert(owner,
                  failed == 1 ? localized(QStringLiteral("Unable to rename file"), table)
                              : localized(QStringLiteral("Unable to rename %1 items"), table).arg(failed),
                  firstFailure);
    }
}

void RenameConfirmationDialog::abortRenaming() { closeWithReason(abortResponse); }

void RenameConfirmationDialog::closeWithReason(int code) {
    // Comes before the check below, so the worker is stopped even when no visible sheet is left to
    // end.
    m_computation.cancel();
    if (!m_dialog || !m_dialog->isVisible()) {
        return;
    }
    // Ending the dialog hides its window, which announces it closed to the application-wide store.
    m_dialog->done(code);
}

} // namespace tarrowin
