#pragma once

#include "Models/FileSize.h"
#include "Platform/FileTime.h"
#include "Models/FinderTag.h"
#include "Utilities/FileAttributeView.h"

#include <QByteArray>
#include <QIcon>
#include <QSet>
#include <QString>

#include <optional>

namespace tarrowin {

// The Finder's view of an item: comment, codes, flags, tags, kind and sizes. The comment, the stationery
// flag, the icon, the tags and the named extended attributes are read from the item on every call.
class AppleAttributeView : public virtual FileAttributeView {
public:
    virtual std::optional<QString> comments() const = 0;
    virtual bool isStationary() const = 0;
    // The desktop theme's icon of the item (asked on the GUI thread, which must not be waiting for the caller).
    virtual QIcon icon() const = 0;
    virtual std::optional<QString> creatorCode() const = 0;
    virtual std::optional<QString> typeCode() const = 0;
    virtual QSet<FinderTag> tags() const = 0;
    virtual std::optional<QString> kind() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool isNameLocked() const = 0;
    virtual bool isAlias() const = 0;
    virtual bool isPackage() const = 0;
    virtual std::optional<FileTime> lastBackupDate() const = 0;
    virtual FileSize dataSize() const = 0;
    virtual std::optional<FileSize> resourceSize() const = 0;
    // A name without a Linux namespace ("com.apple.FinderInfo") is the "user." attribute of that name.
    virtual bool hasExtendedAttribute(const QString& name) const = 0;
    virtual std::optional<QByteArray> extendedAttribute(const QString& name) const = 0;
};

} // namespace tarrowin
