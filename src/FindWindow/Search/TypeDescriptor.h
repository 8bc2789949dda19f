#pragma once

#include "FindWindow/Search/FileKind.h"
#include "FindWindow/Search/SearchItem.h"
#include "Utilities/Predicate.h"

#include <variant>

namespace tarrowin {

// The kind of item the item-kind criterion asks for: a file of some kind (or, negated, not of it), or a folder.
class TypeDescriptor {
public:
    struct File {
        FileKind kind = FileKind::normal;
        bool negated = false;
        friend bool operator==(const File&, const File&) = default;
    };
    struct Directory {
        friend bool operator==(const Directory&, const Directory&) = default;
    };
    using Alternative = std::variant<File, Directory>;

    template <class Kind>
    requires std::is_constructible_v<Alternative, Kind> TypeDescriptor(Kind kind)
        : m_alternative(kind) {} // NOLINT: implicit

    static TypeDescriptor file(FileKind kind, bool negated) { return File{kind, negated}; }
    static TypeDescriptor directory() { return Directory{}; }

    const Alternative& alternative() const { return m_alternative; }
    template <class Kind> const Kind* as() const { return std::get_if<Kind>(&m_alternative); }

    Predicate<SearchItem> asPredicate() const;

    friend bool operator==(const TypeDescriptor&, const TypeDescriptor&) = default;

private:
    Alternative m_alternative;
};

} // namespace tarrowin
