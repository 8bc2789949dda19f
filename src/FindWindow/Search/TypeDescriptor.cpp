#include "FindWindow/Search/TypeDescriptor.h"

namespace tarrowin {

Predicate<SearchItem> TypeDescriptor::asPredicate() const {
    if (std::holds_alternative<Directory>(m_alternative)) {
        // An unreadable item is no folder.
        return Predicate<SearchItem>([](const SearchItem& item) { return item.isDirectory() == true; });
    }
    const File file = std::get<File>(m_alternative);
    switch (file.kind) {
    case FileKind::stationery:
        return Predicate<SearchItem>(
            [negated = file.negated](const SearchItem& item) { return item.isStationary() != negated; });
    case FileKind::symlink:
        return Predicate<SearchItem>(
            [negated = file.negated](const SearchItem& item) { return (item.isSymbolicLink() == true) != negated; });
    case FileKind::alias:
        return Predicate<SearchItem>(
            [negated = file.negated](const SearchItem& item) { return item.isAliasFile() != negated; });
    case FileKind::normal:
        // Any item that is not a folder, links to folders included since links are not followed; an item
        // that cannot be read is neither.
        return Predicate<SearchItem>(
            [negated = file.negated](const SearchItem& item) { return (item.isDirectory() == false) != negated; });
    case FileKind::app:
    case FileKind::document:
    case FileKind::video:
    case FileKind::audio:
    case FileKind::text:
        break;
    }
    return Predicate<SearchItem>::alwaysTrue();
}

} // namespace tarrowin
