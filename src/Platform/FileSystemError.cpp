#include "Platform/FileSystemError.h"

#include <cstring>

namespace tarrowin {

FileSystemError::FileSystemError(int code, QString description)
    : m_code(code), m_description(std::move(description)), m_what(m_description.toStdString()) {}

FileSystemError FileSystemError::fromErrno(int code, const QString& path) {
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which need not be in the buffer.
    const QString text = QString::fromLocal8Bit(::strerror_r(code, buffer, sizeof buffer));
    return FileSystemError(code, path.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, path));
}

} // namespace tarrowin
