#pragma once

#include "Platform/FileSystemError.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <sys/types.h>

namespace tarrowin {

// Removes a tree relative to the descriptor of the folder above it, never by path: each folder is opened
// without following a link and checked to be the item that was listed (device and inode) before anything in
// it is touched, and nothing on another device is entered. Another user who can write somewhere in the tree
// and swaps a folder for a link to elsewhere at any moment only makes the removal fail there.
class TreeRemoval {
public:
    // An item as a walk saw it. A removal of a listed item takes exactly what the list holds: whatever was
    // added to a folder since stays, and the folder with it.
    struct Item {
        QByteArray name;
        dev_t device = 0;
        ino_t inode = 0;
        bool isFolder = false;
        QList<Item> children;
    };

    struct Options {
        // Gives the user's own folders full access before they are emptied: trashed folders and the folders
        // a failed copy made keep read-only modes. Another user's folder is never changed.
        bool openOwnFolders = false;
        // Goes on past failures and collects the path of each item that stayed; without, stops at the first.
        QList<QByteArray>* stayed = nullptr;
    };

    // Removes the listed item from the folder open as `folder`, `folderPath` being its path for messages.
    static std::optional<FileSystemError> removeListed(int folder, const QByteArray& folderPath, const Item& item,
                                                       const Options& options);
    // Removes the named item of the folder and everything in it at the time each folder is listed.
    static std::optional<FileSystemError> removeAll(int folder, const QByteArray& folderPath, const QByteArray& name,
                                                    const Options& options);
    // The same two by path; only the folder above the item is looked up by path.
    static std::optional<FileSystemError> removeListed(const QByteArray& path, const Item& item,
                                                       const Options& options);
    static std::optional<FileSystemError> removeAll(const QByteArray& path, const Options& options);
};

} // namespace tarrowin
