/*
 * Reads one extended attribute whole, asking for its size first and then for its bytes.
 */
#include "Platform/RawExtendedAttribute.h"

#include <cerrno>
#include <sys/xattr.h>

namespace tarrowin {

std::optional<QByteArray> rawExtendedAttribute(const QByteArray& path, const QByteArray& name) {
    // The value can grow between the two calls, and the second then fails with ERANGE. The size is
    // asked again, at most four times, so constant rewriting cannot hold the caller.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0) {
            return std::nullopt;
        }
        QByteArray value(static_cast<qsizetype>(size), Qt::Uninitialized);
        const ssize_t read = ::getxattr(path.constData(), name.constData(), value.data(), static_cast<size_t>(value.size()));
        if (read >= 0) {
            value.truncate(static_cast<qsizetype>(read));
            return value;
        }
        if (errno != ERANGE) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace tarrowin
