/*
 * Fills a menu with three actions and answers them by running short scripts through AppleScript
 * off the GUI thread. Emptying goes through one background job: count the items, stop if that
 * fails or there are none, otherwise run the confirming script. An atomic flag admits one such job
 * at a time and is cleared on the GUI thread just before the end signal. Quitting and restarting
 * share one slot, which tells them apart by the action's object name.
 */
#include "MainMenu/TrashAndFinderMenu.h"

#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Platform/AppleScript.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

namespace tarrowin {

TrashAndFinderMenu::TrashAndFinderMenu(QObject* parent) : QObject(parent) {}

void TrashAndFinderMenu::fill(QMenu* menu) {
    QAction* empty = menu->addAction(QStringLiteral("Empty Trash..."));
    empty->setObjectName(QStringLiteral("emptyTrash"));
    connect(empty, &QAction::triggered, this, [this, empty] { emptyTrash(empty); });
    menu->addSeparator();
    QAction* quit = menu->addAction(QStringLiteral("Quit File Manager"));
    // killFinder() searches this object name for "quit": "quitFinder" matches and only quits,
    // while "restartFinder" below does not and so also launches. Renaming either one can change
    // what its item does.
    quit->setObjectName(QStringLiteral("quitFinder"));
    connect(quit, &QAction::triggered, this, [this, quit] { killFinder(quit); });
    QAction* restart = menu->addAction(QStringLiteral("Restart File Manager"));
    restart->setObjectName(QStringLiteral("restartFinder"));
    connect(restart, &QAction::triggered, this, [this, restart] { killFinder(restart); });
}

const QString& TrashAndFinderMenu::countItemsInTrash() {
    static const QString script = QStringLiteral("tell application \"Finder\" to count of items in the trash");
    return script;
}

// AppleScript::compile() compares this text statement by statement, so apart from the alert's
// wording and buttons a changed line makes it return null. The bytes C2 AC are the UTF-8 form of
// the continuation sign that joins the alert's two lines into one statement.
const QString& TrashAndFinderMenu::emptyTrashWithWarning() {
    static const QString script = QString::fromUtf8(
        "on run\n"
        "  set currentApp to short name of (info for (path to frontmost application))\n"
        "\n"
        "  tell application \"Finder\"\n"
        "    activate\n"
        "    try\n"
        "      display alert \"Are you sure you want to remove the items in the Trash permanently?\" as critical "
        "\xc2\xac\n"
        "        message \"You cannot undo this action.\" buttons {\"Abort\", \"Empty Trash\"} cancel button "
        "\"Abort\" default button \"Empty Trash\"\n"
        "      empty the trash\n"
        "    end try\n"
        "  end tell\n"
        "\n"
        "  tell application currentApp to activate\n"
        "end run");
    return script;
}

namespace {

void countConfirmAndEmpty() {
    const auto count = AppleScript::compile(TrashAndFinderMenu::countItemsInTrash());
    // A script that did not compile yields a default Result, which joins a failed count in the
    // branch below and is logged as "nil" when it carries no error text.
    const AppleScript::Result counted = count ? count->execute() : AppleScript::Result{};
    if (!counted.int32Value) {
        LOG_ERROR("failed to count items in trash: {}", counted.error.value_or(QStringLiteral("nil")));
        return;
    }
    LOG_DEBUG("number of items in trash: {}", *counted.int32Value);
    if (*counted.int32Value == 0) {
        // This function runs on a background thread, where a message box must not be created.
        Concurrency::runOnMainThread([] {
            QMessageBox alert;
            alert.setText(QStringLiteral("Trash Can is already empty."));
            alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
            alert.exec();
        });
        return;
    }
    const auto empty = AppleScript::compile(TrashAndFinderMenu::emptyTrashWithWarning());
    if (!empty) {
        LOG_ERROR("failed to create script to empty trash with warning");
        return;
    }
    if (const auto error = empty->execute().error) {
        LOG_ERROR("failed to empty trash with warning: {}", *error);
    }
}

} // namespace

void TrashAndFinderMenu::emptyTrash(QAction*) {
    // exchange() reads and sets the flag in one step, so two requests arriving together cannot
    // both find it clear.
    if (m_emptying.exchange(true)) {
        LOG_DEBUG("trash is being emptied already");
        return;
    }
    // The job may outlast this object; the guarded pointer turns null then, and the last step is
    // skipped.
    QPointer<TrashAndFinderMenu> self(this);
    Concurrency::runInBackground([self] {
        countConfirmAndEmpty();
        Concurrency::runOnMainThread([self] {
            if (self) {
                // Clearing the flag before the signal lets a connected slot start the next request
                // at once. Each early return of countConfirmAndEmpty() also leads here, so a
                // failure does not leave the flag set.
                self->m_emptying = false;
                emit self->emptyTrashEnded();
            }
        });
    });
}

void TrashAndFinderMenu::killFinder(QAction* sender) {
    QString source = QStringLiteral("tell application \"Finder\" to quit");
    // A null sender counts as a restart.
    if (!sender || !sender->objectName().contains(QStringLiteral("quit"))) {
        source += QStringLiteral("\ntell application \"Finder\" to launch");
    }
    // Quitting waits for the file manager to end, up to seconds: never on the GUI thread.
    Concurrency::runInBackground([source] {
        const auto script = AppleScript::compile(source);
        if (!script) {
            return;
        }
        if (const auto error = script->execute().error) {
            LOG_ERROR("failed to restart finder. {}", *error);
        }
    });
}

} // namespace tarrowin
