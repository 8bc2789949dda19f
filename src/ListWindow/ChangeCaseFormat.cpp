#include "ListWindow/ChangeCaseFormat.h"

#include "Common/CaseConversion.h"
#include "Common/ItemRenaming.h"
#include "Common/NameParts.h"
#include "Components/LogBackend.h"
#include "ListWindow/ListWindowEvents.h"
#include "ListWindow/SimpleRename.h"
#include "Utilities/FileSystem.h"

namespace tarrowin {

void ChangeCaseFormat::execute(const ListWindowState& state, const std::shared_ptr<ListWindowStore>& core) const
{
    const std::vector<Path> selection = state.selectedItems();
    PathRenames changes;
    size_t done = 0;
    for (const Path& item : selection) {
        const std::optional<Path> parent = item.parent();
        if (!parent) {
            continue;
        }
        const QString name = item.url().lastComponent();
        const QString newName = CaseConversion::convertBaseName(name, caseFormat);
        const auto fail = [&](const QString& error) {
            LOG_WARNING("failed to change item name: {} -> {}. error={}", item.description(),
                        NameParts::of(newName).base, error);
        };
        // A name whose bytes are not text would come back with replacement characters.
        if (!SimpleRename::isAcceptableName(item, newName)) {
            fail(QStringLiteral("the name is not text or would leave its folder"));
            continue;
        }
        if (!ItemRenaming::changes(item, newName)) {
            ++done;
            continue;
        }
        const std::optional<FileUrl> url = parent->url().appending(newName);
        if (!url) {
            fail(QStringLiteral("the name would leave its folder"));
            continue;
        }
        const MoveResult moved = item.fileSystem().move(item, Path(parent->fileSystem(), *url));
        if (!moved.succeeded()) {
            fail(moved.error().localizedDescription());
            continue;
        }
        // Made again now that the item is there, so a folder's URL ends in "/" as every folder's does.
        changes.emplace(item, Path(parent->fileSystem(), parent->url().appending(newName).value_or(*url)));
        ++done;
    }
    core->send(ItemsRenamed(std::move(changes), done == selection.size()));
}

} // namespace tarrowin
