#pragma once

#include "Models/FilePermissions.h"
#include "Utilities/Path.h"

#include <QString>

#include <optional>

namespace tarrowin {

class AppleAttributeView;
class MutableBasicAttributes;

// Writes an item's metadata back to the disk. Every failure throws FileSystemError; nothing failed is ever
// reported as done.
class AttributeWriter {
public:
    // Dates (nanoseconds of an unchanged date kept), the hidden flag and the extension flag. A creation date
    // other than the recorded one fails before anything is written: Linux cannot set it.
    static void writeBasic(const Path& path, const MutableBasicAttributes& values);
    // The comment, then the type and creator codes, each only where it differs from the current view.
    static void writeFinder(const Path& path, const AppleAttributeView& current, const AppleAttributeView& values);
    // The read and write bits; execute, set-id and sticky bits stay.
    static void writePermissions(const Path& path, FilePermissions permissions);
    // Writes the comment as a binary property list, or removes it when absent.
    static void writeComment(const QByteArray& itemPath, const std::optional<QString>& comment);

    // Texts equal up to canonical Unicode equivalence.
    static bool sameText(const std::optional<QString>& a, const std::optional<QString>& b);
};

} // namespace tarrowin
