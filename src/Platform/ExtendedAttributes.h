#pragma once

#include "Platform/FileSystemError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarrowin {

// Reading and writing one extended attribute of an item by its path bytes. Symbolic links are followed. A name
// without a Linux namespace is kept under "user." ("com.apple.FinderInfo" is "user.com.apple.FinderInfo").
// Failures throw FileSystemError with the errno of the call (ENODATA for a missing attribute).
class ExtendedAttributes {
public:
    static QByteArray systemName(const QString& name);

    // The bytes at the length the read itself gave, also when the attribute changed size since the probe.
    static QByteArray read(const QByteArray& path, const QString& name);
    static void write(const QByteArray& path, const QString& name, const QByteArray& value);
    static void remove(const QByteArray& path, const QString& name);

    // The item's own attribute, or for a "com.apple." name the item lacks, the one its AppleDouble sidecar
    // holds; absent on any error.
    static std::optional<QByteArray> readWithSidecar(const QByteArray& path, const QString& name);
};

} // namespace tarrowin
