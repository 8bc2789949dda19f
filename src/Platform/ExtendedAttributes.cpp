/*
 * Wraps the Linux extended attribute calls, putting each name through the same namespace mapping
 * so that a value written under a name is found again under it. Writing and removing first let
 * PathBytes refuse the path, while reading goes straight to the system call. The sidecar lookup is
 * left to ItemAttributeReader.
 */
#include "Platform/ExtendedAttributes.h"

#include "Platform/ItemAttributeReader.h"
#include "Platform/PathBytes.h"

#include <cerrno>
#include <sys/xattr.h>

namespace tarrowin {

QByteArray ExtendedAttributes::systemName(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    // A name already in one of these namespaces passes unchanged: "user.tag" stays as it is, while
    // "tag" becomes "user.tag".
    for (const char* space : {"user.", "trusted.", "security.", "system."}) {
        if (bytes.startsWith(space))
            return bytes;
    }
    return "user." + bytes;
}

QByteArray ExtendedAttributes::read(const QByteArray& path, const QString& name) {
    const QByteArray attribute = systemName(name);
    // The value may grow between the probe and the read: probe again then.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // With a size of 0 the call only reports the value's length.
        const ssize_t size = ::getxattr(path.constData(), attribute.constData(), nullptr, 0);
        if (size < 0)
            throw FileSystemError::fromErrno(errno);
        QByteArray value(size, '\0');
        const ssize_t got =
            ::getxattr(path.constData(), attribute.constData(), value.data(), static_cast<size_t>(size));
        if (got >= 0) {
            // If 40 bytes were probed but 32 read, the 8 zero bytes of padding are cut off.
            value.truncate(got);
            return value;
        }
        // ERANGE means the buffer has become too small, which a new probe can cure; other errors
        // end the read.
        if (errno != ERANGE)
            throw FileSystemError::fromErrno(errno);
    }
    throw FileSystemError::fromErrno(ERANGE);
}

void ExtendedAttributes::write(const QByteArray& path, const QString& name, const QByteArray& value) {
    if (auto refused = PathBytes::refusedPath(path))
        throw *refused;
    // Flags of 0 create the attribute or replace an existing one.
    if (::setxattr(path.constData(), systemName(name).constData(), value.constData(), static_cast<size_t>(value.size()),
                   0) != 0)
        throw FileSystemError::fromErrno(errno);
}

void ExtendedAttributes::remove(const QByteArray& path, const QString& name) {
    if (auto refused = PathBytes::refusedPath(path))
        throw *refused;
    if (::removexattr(path.constData(), systemName(name).constData()) != 0)
        throw FileSystemError::fromErrno(errno);
}

std::optional<QByteArray> ExtendedAttributes::readWithSidecar(const QByteArray& path, const QString& name) {
    return ItemAttributeReader(path).read(name);
}

} // namespace tarrowin
