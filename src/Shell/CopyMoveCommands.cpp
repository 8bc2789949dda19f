/*
 * Carries out copying and moving into a folder picked in a dialog. Both commands first settle
 * their list with givenOrSelected and stop when there is none; the dialog's callback then pairs
 * each item with its place in the folder and singles out the pairs that land on themselves.
 * Copying asks about those and only logs its failures. Moving drops them without asking, and
 * replies with the renames that took place. The callbacks reach the message boxes through a hop to
 * the main thread.
 */
#include "Shell/CopyMoveCommands.h"

#include "Shell/ApplicationIcon.h"
#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Components/MainThread.h"
#include "Shell/ItemsMoved.h"
#include "Utilities/Dialogs.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Localizable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace tarrowin {

namespace {

const QString table = QStringLiteral("ReactorCommon");

QIcon applicationIcon() { return ApplicationIcon::icon(); }

void setApplicationIcon(QMessageBox& alert) {
    const QIcon icon = applicationIcon();
    if (!icon.isNull()) {
        alert.setIconPixmap(icon.pixmap(64, 64));
    }
}

// Main thread. True when the user chose to go on without the items that would land on themselves.
bool continueCopyingOverItself() {
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(localized(QStringLiteral("At least one of the items copied would be copying over itself."), table));
    alert.setInformativeText(localized(
        QStringLiteral("You can skip those items and continue copying the rest, or cancel copying all items."), table));
    QPushButton* continueButton =
        alert.addButton(localized(QStringLiteral("Continue Copying"), table), QMessageBox::AcceptRole);
    QPushButton* cancelButton = alert.addButton(localized(QStringLiteral("Cancel"), table), QMessageBox::RejectRole);
    // Return goes on with the remaining items; Escape or closing the box counts as Cancel, so the
    // function returns false.
    alert.setDefaultButton(continueButton);
    alert.setEscapeButton(cancelButton);
    setApplicationIcon(alert);
    alert.exec();
    return alert.clickedButton() == continueButton;
}

// Main thread.
void showNothingToMove(const Path& folder) {
    QMessageBox alert;
    alert.setIcon(QMessageBox::Information);
    alert.setText(localized(QStringLiteral("No items needed to be moved to"), table) + QStringLiteral(" \"") +
                  folder.url().lastComponent() + QLatin1Char('"'));
    setApplicationIcon(alert);
    alert.exec();
}

// Main thread. The items a move to another volume copied but could not remove from their old place.
void showLeftBehind(const QList<QByteArray>& paths) {
    // Keeps the box a readable size: 12 paths give ten lines and then "and 2 more", while exactly
    // 10 give no extra line.
    constexpr qsizetype shownAtMost = 10;
    QStringList lines;
    for (qsizetype index = 0; index < std::min(paths.size(), shownAtMost); ++index) {
        lines << QString::fromUtf8(paths.at(index));
    }
    if (paths.size() > shownAtMost) {
        lines << localized(QStringLiteral("and %1 more"), table).arg(paths.size() - shownAtMost);
    }
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(
        localized(QStringLiteral("The items were moved, but some could not be removed from where they were:"), table));
    alert.setInformativeText(lines.join(QLatin1Char('\n')));
    setApplicationIcon(alert);
    alert.exec();
}

} // namespace

// A given list wins even when it is empty; the selection is asked for only when no list was given
// at all. An origin without a selection function counts as having no selection.
std::optional<std::vector<Path>> givenOrSelected(const GlobalCommands::Paths& given, const CommandOrigin& origin) {
    if (given) {
        return given;
    }
    return origin.selection ? origin.selection() : std::nullopt;
}

PathPairs pairsInFolder(const std::vector<Path>& items, const Path& folder) {
    PathPairs pairs;
    for (const Path& item : items) {
        // The first occurrence is kept and the items' order preserved. The scan runs over all
        // earlier pairs for each item, so the cost grows with the square of the list's length.
        const bool known =
            std::any_of(pairs.begin(), pairs.end(), [&item](const auto& pair) { return pair.first == item; });
        if (known) {
            continue;
        }
        // The name is joined as bytes, so one that is not valid UTF-8 reaches the destination
        // unchanged. An item whose name cannot be appended is logged and left out, so the result
        // can be shorter than the list.
        const auto destination = folder.url().appending(item.url().lastComponentBytes());
        if (!destination) {
            LOG_WARNING("item cannot be placed in folder. item={} folder={}", item.description(), folder.description());
            continue;
        }
        pairs.emplace_back(item, Path(folder.fileSystem(), *destination));
    }
    return pairs;
}

bool landsOnItself(const std::pair<Path, Path>& pair) {
    // A folder's URL may or may not end in "/"; the item is the same either way.
    return pair.first.url().pathBytes() == pair.second.url().pathBytes();
}

void CopyItems::execute(const CommandOrigin& origin) const {
    const auto list = givenOrSelected(items, origin);
    if (!list) {
        return;
    }
    LOG_DEBUG("getting destination for copy operation. files={}", GlobalCommands::describe(*list));
    // The list is copied into the callback, which therefore does not depend on this call's locals
    // still existing.
    Dialogs::chooseDirectory([list = *list](const Path& folder) {
        const PathPairs pairs = pairsInFolder(list, folder);
        PathPairs others;
        std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(others),
                     [](const auto& pair) { return !landsOnItself(pair); });
        // Equal sizes mean nothing lands on itself, so no question is needed. With three items,
        // one of them already in the folder, the sizes are 3 and 2 and the user is asked.
        if (others.size() == pairs.size()) {
            doCopy(pairs);
            return;
        }
        bool goOn = false;
        // The wait is required: the box writes its answer into a local of this callback, which is
        // read straight afterwards.
        MainThread::runAndWait([&goOn] { goOn = continueCopyingOverItself(); });
        if (goOn) {
            Concurrency::runInBackground([others] { doCopy(others); });
        }
    });
}

void CopyItems::doCopy(const PathPairs& pairs) {
    // Each copy goes through the source's own file system, and a failure does not stop the items
    // after it.
    for (const auto& [source, destination] : pairs) {
        if (const auto error = source.fileSystem().copy(source, destination)) {
            LOG_ERROR("failed to copy file. source={} destination={} error={}", source.url().path(),
                      destination.url().path(), error->localizedDescription());
        }
    }
}

void MoveItems::execute(const CommandOrigin& origin) const {
    const auto list = givenOrSelected(items, origin);
    if (!list) {
        return;
    }
    // The reply function is copied out of the origin, which is only a reference here, so that the
    // callback can still report after execute has returned.
    Dialogs::chooseDirectory([list = *list, reply = origin.reply](const Path& folder) {
        PathPairs pairs = pairsInFolder(list, folder);
        std::erase_if(pairs, [](const auto& pair) { return landsOnItself(pair); });
        if (pairs.empty()) {
            Concurrency::runOnMainThread([folder] { showNothingToMove(folder); });
            return;
        }
        PathRenames moved;
        QList<QByteArray> leftBehind;
        for (const auto& [source, destination] : pairs) {
            const MoveResult result = FileSystems::defaultSystem().move(source, destination);
            if (result.succeeded()) {
                // Only moves that succeeded are recorded, so the event never names a path that did
                // not change. Sources are unique in the pairs, so no entry is lost to a duplicate
                // key.
                moved.emplace(source, destination);
                leftBehind += result.leftBehind();
            } else {
                LOG_ERROR("failed to move file. source={} destination={} error={}", source.url().path(),
                          destination.url().path(), result.error().localizedDescription());
            }
        }
        // When every move failed there is nothing to report and no event is sent.
        if (!moved.empty()) {
            reply(std::make_shared<const ItemsMoved>(std::move(moved)));
        }
        // These items also count as moved and are already in the event; what is shown here is
        // gathered over the whole list, so the user sees one box at most.
        if (!leftBehind.isEmpty()) {
            LOG_ERROR("moved items left parts behind. items={}", leftBehind.size());
            Concurrency::runOnMainThread([leftBehind] { showLeftBehind(leftBehind); });
        }
    });
}

} // namespace tarrowin
