#pragma once

#include "InfoWindow/CopyableAttribute.h"
#include "InfoWindow/InfoWindowState.h"

#include <QString>

#include <memory>
#include <optional>

namespace tarrowin {

// Puts the text of one attribute of the shown item on the clipboard as plain text. An attribute without a
// text (no value, or one that is never copied) leaves the clipboard as it was.
class CopyAttribute {
public:
    explicit CopyAttribute(CopyableAttribute copied) : attribute(copied) {}

    void execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>& core) const;

    // The text copied for the item; nothing when the attribute has none.
    static std::optional<QString> text(CopyableAttribute attribute, const Path& item);

    // The item's path in colon form: its volume's name, then the components of its path.
    static QString colonPath(const Path& item);

    CopyableAttribute attribute;
};

} // namespace tarrowin
