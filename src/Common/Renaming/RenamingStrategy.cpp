#include "Common/Renaming/RenamingStrategy.h"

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

} // namespace tarrowin
