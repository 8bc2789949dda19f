/*
 * Renames an item on disk and then reports the change. The name is checked first, then the move
 * runs, and only after it succeeds do the application-wide store and the list's own store hear of
 * it. A failure is logged and shown in a sheet, and neither store gets an event.
 */
#include "ListWindow/SimpleRename.h"

#include "Shell/AppDelegate.h"
#include "Components/LogBackend.h"
#include "Components/MainThread.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/SheetAlert.h"
#include "Utilities/FileSystem.h"
#include "Utilities/Localizable.h"

#include <QPointer>
#include <QStringDecoder>

namespace tarrowin {

namespace {

const QString table = QStringLiteral("ListWindow+Commands");

bool isText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in this conversion to QString, so it must come before hasError.
    // Stateless makes a sequence cut off at the end count as an error.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// The reason goes only to the log; the sheet carries just the general message.
void showFailure(const ListWindowState& state, const QString& reason) {
    LOG_ERROR("failed to rename file. error={}", reason);
    QPointer<QWidget> window = state.view ? state.view->window() : nullptr;
    MainThread::post([window] {
        showWarningSheet(window, localized(QStringLiteral("Name change failed"), table), QString(),
                         localized(QStringLiteral("OK"), table));
    });
}

} // namespace

bool SimpleRename::isAcceptableName(const Path& item, const QString& name) {
    if (!FileUrl::isSafeName(name)) {
        return false;
    }
    // A name with the bytes 61 FF shows as "a" plus a replacement character. Typing that character
    // back is refused, while "b" is accepted.
    return isText(item.url().lastComponentBytes()) || !name.contains(QChar::ReplacementCharacter);
}

void SimpleRename::execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const {
    // Leaving the name as it was is a rename that is done already.
    if (newName == item.url().lastComponent()) {
        core->send(ItemsRenamed({}, true));
        return;
    }
    const std::optional<Path> parent = item.parent();
    // An item without a parent is renamed within the root of its file system.
    const Path folder = parent ? *parent : item.fileSystem().rootPath();
    const std::optional<FileUrl> url = isAcceptableName(item, newName) ? folder.url().appending(newName) : std::nullopt;
    if (!url) {
        showFailure(state, QStringLiteral("the name \"%1\" is not a name within its folder").arg(newName));
        return;
    }
    const Path destination(folder.fileSystem(), *url);
    const MoveResult moved = item.fileSystem().move(item, destination);
    if (!moved.succeeded()) {
        showFailure(state, moved.error().localizedDescription());
        return;
    }
    // Made again now that the item is there, so a folder's URL ends in "/" as every folder's does.
    PathRenames renamed{{item, Path(folder.fileSystem(), folder.url().appending(newName).value_or(*url))}};
    // Must precede the send below, which moves the map away.
    announceRenames(renamed);
    core->send(ItemsRenamed(std::move(renamed), true));
}

void announceRenames(const PathRenames& renames) {
    if (renames.empty()) {
        return;
    }
    if (auto* delegate = AppDelegate::shared()) {
        delegate->reactor->send(ApplicationEvents::itemsRenamed(renames));
    }
}

} // namespace tarrowin
