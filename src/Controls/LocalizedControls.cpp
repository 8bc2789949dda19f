/*
 * Goes through the objects of a freshly built interface and wakes the ones that translate their
 * own texts, telling the three kinds apart by cast and passing over everything else.
 */
#include "Controls/LocalizedControls.h"

#include "Controls/LocalizableMenuItem.h"
#include "Controls/LocalizableToolBarItem.h"
#include "Controls/LocalizedTextField.h"

#include <QObject>

namespace tarrowin {

namespace {
void awake(QObject* object) {
    if (auto* item = qobject_cast<LocalizableMenuItem*>(object)) {
        item->awakeFromNib();
    } else if (auto* toolbarItem = qobject_cast<LocalizableToolBarItem*>(object)) {
        toolbarItem->awakeFromNib();
    } else if (auto* field = qobject_cast<LocalizedTextField*>(object)) {
        field->awakeFromNib();
    }
}
} // namespace

void LocalizedControls::awakeFromInterface(QObject* root) {
    if (!root) {
        return;
    }
    // findChildren leaves out the object it is called on, so the root needs a call of its own.
    awake(root);
    for (auto* child : root->findChildren<QObject*>()) {
        awake(child);
    }
}

} // namespace tarrowin
