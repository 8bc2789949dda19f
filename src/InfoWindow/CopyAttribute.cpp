/*
 * Turns one attribute of the shown item into plain text for the clipboard. The static text method
 * reads the value afresh from the file system on each call, so it copies what is on disk and not
 * pending edits; execute only finds the shown item and passes the result on. A missing value
 * travels as an empty optional all the way, which is what keeps the clipboard untouched.
 */
#include "InfoWindow/CopyAttribute.h"

#include "Formatters/FileSizeFormatter.h"
#include "Models/FileSize.h"
#include "Utilities/AppleAttributeView.h"
#include "Utilities/BasicAttributeView.h"
#include "Utilities/DateHelpers.h"
#include "Utilities/FileSystem.h"
#include "Utilities/Files.h"
#include "Utilities/HfsResourceFork.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

namespace tarrowin {

namespace {

std::optional<QString> dateText(const std::optional<FileTime>& date) {
    if (!date) {
        return std::nullopt;
    }
    return DateHelpers::string(date->toDateTime(), DateStyle::Medium, DateStyle::Medium);
}

} // namespace

// Splitting at slashes and skipping empty parts drops the leading slash: on a volume named Disk,
// /Users/a.txt becomes Disk:Users:a.txt, and the path / gives just Disk.
QString CopyAttribute::colonPath(const Path& item) {
    QStringList parts{item.volume()};
    const QString path = item.url().path();
    for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        parts << component;
    }
    return parts.join(QLatin1Char(':'));
}

std::optional<QString> CopyAttribute::text(CopyableAttribute attribute, const Path& item) {
    FileSystem& fileSystem = item.fileSystem();
    switch (attribute) {
    case CopyableAttribute::kindDescription: {
        const auto finder = fileSystem.finderAttributes(item);
        return finder ? finder->kind() : std::nullopt;
    }
    // Both version attributes give the same text, the one version the resource fork reports.
    case CopyableAttribute::shortVersion:
    case CopyableAttribute::longVersion: {
        const auto fork = HfsResourceFork::forItem(item.url().pathBytes());
        return fork ? fork->version() : std::nullopt;
    }
    case CopyableAttribute::sizeInfo: {
        const auto basic = fileSystem.basicAttributes(item);
        FileSizeFormatter formatter;
        formatter.setActualBytesOnly(true);
        // Unreadable attributes are passed on as the unknown size, so the formatter decides
        // whether that has a text.
        return formatter.string(QVariant::fromValue(basic ? basic->totalSize() : FileSize::Unknown));
    }
    // These two have no text for any item, so copying them changes nothing.
    case CopyableAttribute::forkSizes:
    case CopyableAttribute::backupDate:
        return std::nullopt;
    case CopyableAttribute::createdDate:
    case CopyableAttribute::modifiedDate:
    case CopyableAttribute::accessedDate: {
        const auto dates = Files::dates(item);
        if (!dates) {
            return std::nullopt;
        }
        if (attribute == CopyableAttribute::createdDate) {
            return dateText(dates->creation);
        }
        return dateText(attribute == CopyableAttribute::modifiedDate ? dates->lastModified : dates->lastAccessed);
    }
    case CopyableAttribute::fileType:
    case CopyableAttribute::creator: {
        const auto finder = fileSystem.finderAttributes(item);
        if (!finder) {
            return std::nullopt;
        }
        return attribute == CopyableAttribute::fileType ? finder->typeCode() : finder->creatorCode();
    }
    case CopyableAttribute::path:
        return item.url().path();
    case CopyableAttribute::hfsPath:
        return colonPath(item);
    case CopyableAttribute::parent: {
        const auto parent = item.parent();
        // An item without a parent gives the root here, and its bare volume name in the colon form
        // below.
        return parent ? parent->url().path() : QStringLiteral("/");
    }
    case CopyableAttribute::hfsParent: {
        const auto parent = item.parent();
        return parent ? colonPath(*parent) : item.volume();
    }
    }
    // Every enumerator returns inside the switch, so only a number cast from outside the enum gets
    // here.
    return std::nullopt;
}

void CopyAttribute::execute(const InfoWindowState& state, const std::shared_ptr<InfoWindowStore>&) const {
    const auto shown = state.shownPath();
    if (!shown) {
        return;
    }
    const auto copied = text(attribute, *shown);
    if (!copied) {
        return;
    }
    QGuiApplication::clipboard()->setText(*copied);
}

} // namespace tarrowin
