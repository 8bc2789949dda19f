#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarrowin {

// The freedesktop Trash of the user: the home trash under the data folder and one trash at the top of every other
// volume, each with a "files" folder for the items and an "info" folder with a ".trashinfo" per item, so any
// desktop can list and restore them. Items are moved, never copied, and nothing in a trash is ever replaced.
//
// We keep our own implementation rather than the toolkit's: names are kept as the file system's bytes (they need
// not be UTF-8), a name already taken in the trash is never overwritten, and the data folder is made before the
// home trash is used.
class FreedesktopTrash {
public:
    // Where the trashes are; the defaults follow the session (the data folder and the mounted volumes).
    struct Places {
        // The home trash: the data folder followed by "Trash".
        QByteArray homeTrash;
        // The top folders of the mounted volumes.
        std::function<QList<QByteArray>()> volumeTops;
        // The top folder of the volume holding an existing path (the folder where the device changes).
        std::function<QByteArray(const QByteArray& path)> volumeTopOf;
    };

    struct Outcome {
        // Where the item went, inside a trash's "files" folder; empty on failure.
        QByteArray trashedPath;
        // Empty on success.
        QString error;
        bool succeeded() const { return error.isEmpty(); }
    };

    FreedesktopTrash();
    explicit FreedesktopTrash(Places places);

    // The places of the session, or those a test put in their stead.
    static Places sessionPlaces();
    // Lets tests keep every trash inside their scratch folders; absent restores the session's places.
    static void overrideSessionPlacesForTesting(std::optional<Places> places);

    // Moves the item (an absolute path) into the trash of its volume.
    Outcome moveToTrash(const QByteArray& path) const;

    // Every trash folder of the user that exists and is the user's alone, the home trash first. Nothing else is
    // counted, emptied or trashed into.
    QList<QByteArray> trashFolders() const;
    // The "files" folder of each of them.
    QList<QByteArray> filesFolders() const;
    // The number of items in all trashes together.
    qint64 countItems() const;
    // Deletes every item of every trash, through descriptors (see TreeRemoval); an item that stays keeps its
    // record. The first error, when something could not be deleted.
    std::optional<QString> emptyAll() const;

private:
    Places m_places;
};

} // namespace tarrowin
