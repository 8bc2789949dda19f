#pragma once

#include "Models/FilePermissions.h"
#include "Utilities/FileAttributeView.h"

#include <QString>

namespace tarrowin {

// Owner, group and the read and write bits of an item.
class PosixFileAttributeView : public virtual FileAttributeView {
public:
    // The owning user's name, "????" when it has none.
    virtual QString owner() const = 0;
    // The owning group's name, "????" when it has none.
    virtual QString group() const = 0;
    virtual FilePermissions permissions() const = 0;
};

} // namespace tarrowin
