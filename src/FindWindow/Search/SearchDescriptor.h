#pragma once

#include "FindWindow/Search/NameSearchOption.h"
#include "FindWindow/Search/SearchItem.h"
#include "FindWindow/Search/TypeDescriptor.h"
#include "Utilities/Predicate.h"

#include <QString>

#include <optional>

namespace tarrowin {

// Everything a search looks for. An absent criterion is off.
struct SearchDescriptor {
    struct NameCriterion {
        // Whether the item's name keeps its case; the option's own `ignoringCase` governs its values.
        bool caseSensitive = false;
        NameSearchOption options;
        bool negate = false;
        friend bool operator==(const NameCriterion&, const NameCriterion&) = default;
    };
    struct ExtensionCriterion {
        QString value;
        bool negate = false;
        friend bool operator==(const ExtensionCriterion&, const ExtensionCriterion&) = default;
    };

    std::optional<NameCriterion> name;
    std::optional<ExtensionCriterion> extension;
    // true finds only hidden items, false only visible ones. Also steers which entries a walk lists and enters.
    std::optional<bool> invisible;
    // Whether walks go into package folders; no test of an item.
    bool includePackageContents = false;
    std::optional<bool> isPackage;
    std::optional<TypeDescriptor> type;

    // One test of an item: name, extension, visibility, package and kind, in that order, the first failure
    // ending it. Name and extension read nothing from the file system. Safe to test from many threads.
    Predicate<SearchItem> asPredicate() const;

    friend bool operator==(const SearchDescriptor&, const SearchDescriptor&) = default;
};

} // namespace tarrowin
