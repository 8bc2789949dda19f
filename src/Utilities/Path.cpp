/*
 * Pairs a file URL with the file system that serves it. Text questions are answered from the URL
 * alone; the volume name is asked of the file system. Paths derived here carry the same file
 * system pointer and so the same lifetime rule.
 */
#include "Utilities/Path.h"

#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Localizable.h"

namespace tarrowin {

Path::Path() : m_fileSystem(&FileSystems::defaultSystem()) {}

Path::Path(FileSystem& fileSystem, FileUrl url) : m_fileSystem(&fileSystem), m_url(std::move(url)) {}

QString Path::description() const { return m_url.path(); }

QString Path::volume() const {
    if (const std::optional<QString> name = m_fileSystem->volumeName(*this))
        return *name;
    return localized(QStringLiteral("Unknown"), QStringLiteral("FileSystem"));
}

QString Path::name() const { return m_url.lastComponent(); }

// A result equal to the starting URL means nothing lies above it, so a loop climbing through
// parents ends.
std::optional<Path> Path::parent() const {
    FileUrl parentUrl = m_url.deletingLastComponent().standardized();
    if (parentUrl.isEmpty() || parentUrl == m_url)
        return std::nullopt;
    return Path(*m_fileSystem, std::move(parentUrl));
}

bool Path::isAbsolute() const { return m_url.bytes().startsWith('/'); }

Path Path::normalize() const { return Path(*m_fileSystem, m_url.standardized()); }

Path Path::toAbsolutePath() const {
    // File URLs are made absolute when they are made.
    return *this;
}

} // namespace tarrowin
