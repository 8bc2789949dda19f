#pragma once

#include "Components/StateStore.h"
#include "Shell/GlobalState.h"
#include "Utilities/Volume.h"
#include "Utilities/Path.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QAction;
class QMenu;

namespace tarrowin {

// What a folder shortcut lists: one folder (its contents), a list of items, or a list made when it is chosen.
struct FolderShortcut {
    using DeferredList = std::function<std::vector<Path>()>;
    std::variant<std::monostate, Path, std::vector<Path>, DeferredList> target;
};

// The List menu: a new list, items for the key List window, and the folder shortcuts submenu ("vantrel"), which
// is rebuilt from scratch each time it opens.
class ListMenu : public QObject {
    Q_OBJECT
public:
    using VolumeSource = std::function<QList<Volume>()>;

    static const QString& vantrelIdentifier();

    // Runs its commands at the application-wide store; `volumes` defaults to the mounted volumes.
    explicit ListMenu(std::shared_ptr<StateStore<GlobalState>> applicationStore, VolumeSource volumes = {},
                      QObject* parent = nullptr);

    // Adds the List menu's items: those that need no List window first, the folder shortcuts among them, then the
    // items acting on the key List window from index 4 on. Items are validated each time the menu opens.
    void fill(QMenu* menu);

    // Whether the item is enabled now.
    bool validateMenuItem(const QAction* item) const;
    // Empties the menu and fills it with the folder shortcuts of this moment.
    void rebuildFolderShortcuts(QMenu* menu);

public slots:
    void newListWindow();
    void addToFrontWindow();
    void removeFromFrontWindow();
    void vantrelItemSelected(QAction* sender);

private:
    QAction* addShortcut(QMenu* menu, const QString& title, const QIcon& icon, FolderShortcut shortcut);
    void validateItems(QMenu* menu) const;

    std::shared_ptr<StateStore<GlobalState>> m_store;
    VolumeSource m_volumes;
};

} // namespace tarrowin

Q_DECLARE_METATYPE(tarrowin::FolderShortcut)
