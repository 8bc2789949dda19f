#pragma once

#include "Platform/FileUrl.h"

#include <QByteArray>
#include <QSet>

#include <optional>
#include <string_view>
#include <sys/types.h>

namespace tarrowin {

// One item a search tests: its name and the facts the criteria may ask of it, each read only when asked.
// An item is made from a URL, or by a walk from an entry of the folder it is listing, whose listing already
// told the entry's type and whose open descriptor the facts are read through.
class SearchItem {
public:
    // The folder a walk is listing. The names its ".hidden" file lists are read once, at the first question.
    class Folder {
    public:
        // `path` has no trailing "/" except for the root; `descriptor` stays open while items are tested.
        Folder(int descriptor, QByteArray path) : m_descriptor(descriptor), m_path(std::move(path)) {}
        int descriptor() const { return m_descriptor; }
        const QByteArray& path() const { return m_path; }
        bool lists(std::string_view name) const;
        // The walk has read the whole listing before it tests an entry, so it knows which entries have an
        // AppleDouble sidecar ("._" + name) without asking the file system for each one.
        void setSidecarNames(QSet<QByteArray> sidecars) { m_sidecarNames = std::move(sidecars); }
        std::optional<bool> hasSidecar(std::string_view name) const;

    private:
        int m_descriptor;
        QByteArray m_path;
        mutable std::optional<QSet<QByteArray>> m_hiddenNames;
        std::optional<QSet<QByteArray>> m_sidecarNames;
    };

    // A folder a walk has opened to list it, with what its parent's listing told of it: its attributes are
    // read through its own descriptor, without a lookup of its path (by the path when the descriptor is -1,
    // for a folder that could not be opened).
    struct Opened {
        int descriptor;
        QByteArray path;   // without a trailing "/"
        bool listedHidden; // in the parent's ".hidden"
        bool hasSidecar;
    };

    // Every fact is read through the URL's path.
    SearchItem(const FileUrl& url); // NOLINT: the criteria test item URLs
    // An entry of the folder; `entryType` is the listing's d_type (DT_UNKNOWN when it told nothing).
    SearchItem(const Folder& folder, std::string_view name, unsigned char entryType);
    explicit SearchItem(const Opened& folder);

    SearchItem(const SearchItem&) = delete;
    SearchItem& operator=(const SearchItem&) = delete;

    // The last path component, in the file system's bytes.
    std::string_view name() const { return m_name; }
    // The whole path, without a trailing "/".
    QByteArray path() const;

    // The item itself, links not followed; absent when it cannot be read.
    std::optional<bool> isDirectory() const;
    std::optional<bool> isSymbolicLink() const;
    // A leading "." or the hidden flag (the folder's ".hidden" list, the invisible Finder flag); an item
    // that cannot be read counts as visible unless its name begins with ".".
    bool isHidden() const;
    // A folder with the bundle flag or a bundle extension; false when it cannot be read.
    bool isPackage() const;
    // A symbolic link or an item with the alias Finder flag; false when it cannot be read.
    bool isAliasFile() const;
    // The stationery Finder flag; false when it cannot be read.
    bool isStationary() const;

private:
    // The item's mode bits from the listing's type or a status read without following links; absent when
    // the item vanished or cannot be read.
    std::optional<mode_t> type() const;
    quint16 finderFlags() const;
    bool hasSidecar() const;

    const Folder* m_folder = nullptr;
    QByteArray m_ownPath; // for an item made from a URL
    std::string_view m_name;
    mutable bool m_typeKnown = false;
    mutable std::optional<mode_t> m_type;
    mutable std::optional<quint16> m_finderFlags;
    // Of an opened folder.
    int m_descriptor = -1;
    std::optional<bool> m_listedHidden;
    std::optional<bool> m_hasSidecar;
};

} // namespace tarrowin
