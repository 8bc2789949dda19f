/*
 * Runs a renaming rule on the last component of a path and picks out the items whose name it would
 * change. The rule itself is `apply`, which gets only names that decode cleanly from UTF-8.
 */
#include "RenamingStrategy.h"

#include "Components/LogBackend.h"
#include "Utilities/Path.h"

namespace tarrowin {

RenamingResult RenamingStrategy::applyToItem(const Path& item) const {
    const QByteArray bytes = item.url().lastComponentBytes();
    const QString name = QString::fromUtf8(bytes);
    // Decoding replaces every invalid sequence, so only a name that is UTF-8 comes back as the same bytes.
    if (name.toUtf8() != bytes) {
        return RenamingResult::failure(QStringLiteral("The name of “%1” is not valid UTF-8 text.").arg(name));
    }
    return apply(name);
}

// Keeps the order of the items. One whose renaming fails is logged and left out, just like one
// whose new name equals the current one, so a bad name does not stop the rest.
std::vector<Path> RenamingStrategy::changedItems(const std::vector<Path>& items) const {
    std::vector<Path> kept;
    for (const Path& item : items) {
        const RenamingResult result = applyToItem(item);
        if (!result.succeeded()) {
            LOG_WARNING("failed to apply name change. item={} error={}", item.description(), result.error());
            continue;
        }
        const QString current = item.url().lastComponent();
        const bool unchanged = result.newName() == current;
        LOG_DEBUG("{} == {} ? {}", result.newName(), current, unchanged ? "true" : "false");
        if (!unchanged) {
            kept.push_back(item);
        }
    }
    return kept;
}

} // namespace tarrowin
