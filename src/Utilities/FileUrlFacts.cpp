/*
 * Works out an item's hidden state, stationery flag and type directly from its URL, without
 * building attribute views. Each call reads the disk anew, and the cheaper or more decisive tests
 * come first, so their order determines the answer.
 */
#include "Utilities/FileUrlFacts.h"

#include "Components/Logger.h"
#include "Platform/FileKinds.h"
#include "Platform/FileStatus.h"
#include "Platform/FinderInfo.h"
#include "Platform/HiddenFlag.h"

#include <sys/stat.h>

namespace tarrowin {

namespace {

const Logger& urlLogger() {
    static const Logger logger(QStringLiteral("URL"));
    return logger;
}

} // namespace

bool FileUrlFacts::isStationary(const FileUrl& url) {
    return FinderInfo::read(url.pathBytes()).hasFlag(FinderInfo::stationeryFlag);
}

std::optional<bool> FileUrlFacts::isHidden(const FileUrl& url) {
    if (HiddenFlag::isDotName(url.lastComponentBytes()))
        return true;
    // The status serves only to tell an unreadable item from a visible one; without it, a failed
    // read would pass as "not hidden".
    const auto status = FileStatus::read(url.pathBytes(), false);
    if (const auto* error = std::get_if<FileSystemError>(&status)) {
        urlLogger().error(QStringLiteral("unable to read resource value. error=") + error->localizedDescription());
        return std::nullopt;
    }
    return HiddenFlag::isListed(url.pathBytes()) ||
           FinderInfo::read(url.pathBytes()).hasFlag(FinderInfo::invisibleFlag);
}

std::variant<FileType, FileSystemError> FileUrlFacts::fileType(const FileUrl& url) {
    struct stat target {};
    // This stat follows links and the read below does not. A broken link therefore ends here as
    // unknown, while a working one goes on to become an alias.
    if (url.isEmpty() || ::stat(url.pathBytes().constData(), &target) != 0)
        return FileType::unknown;
    const auto read = FileStatus::read(url.pathBytes(), false);
    if (const auto* error = std::get_if<FileSystemError>(&read))
        return *error;
    const FileStatus& status = std::get<FileStatus>(read);
    const FinderInfo info = FinderInfo::read(url.pathBytes());
    if (status.isSymbolicLink() || info.hasFlag(FinderInfo::aliasFlag))
        return FileType::alias;
    // Tested before the plain folder case, because a package can itself be a folder and would
    // otherwise be reported as a directory.
    if (FileKinds::isPackage(url.pathBytes(), status.isDirectory(), info.hasFlag(FinderInfo::bundleFlag)))
        return FileType::package;
    if (status.isDirectory())
        return FileType::directory;
    // Whatever is left counts as regular, sockets and devices included.
    return FileType::regular;
}

} // namespace tarrowin
