#pragma once

#include "Models/FileSize.h"
#include "Platform/FileTime.h"
#include "Utilities/FileAttributeView.h"

#include <optional>

namespace tarrowin {

// Dates, kind flags, visibility and size of an item.
class BasicAttributeView : public virtual FileAttributeView {
public:
    // Absent when the file system records no creation (birth) time.
    virtual std::optional<FileTime> creationDate() const = 0;
    virtual FileTime lastModifiedDate() const = 0;
    virtual FileTime lastAccessedDate() const = 0;
    // A folder, packages included; a symbolic link is never a folder here.
    virtual bool isDirectory() const = 0;
    virtual bool isSymbolicLink() const = 0;
    virtual bool isRegularFile() const = 0;
    // None of the three above (a device, socket or FIFO).
    virtual bool isOther() const = 0;
    virtual bool isInvisible() const = 0;
    virtual bool isExtensionHidden() const = 0;
    // For a file its size; for a folder or package the sum below it, walked on every call (it can take long);
    // FileSize::Unknown for anything else.
    virtual FileSize totalSize() const = 0;
};

} // namespace tarrowin
