#include "FindWindow/RowControllers/HistoryMenu.h"

#include "Utilities/Localizable.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tarrowin {

void HistoryMenu::fill(QMenu* menu, const std::vector<Entry>& entries, const QString& table,
                       std::function<void()> clear)
{
    menu->clear();
    if (entries.empty()) {
        QAction* none = menu->addAction(localized(QStringLiteral("No history"), table));
        none->setEnabled(false);
        return;
    }
    for (const Entry& entry : entries) {
        QAction* item = menu->addAction(entry.title);
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, menu, [load = entry.load] { load(); });
    }
    menu->addSeparator();
    QAction* clearItem = menu->addAction(localized(QStringLiteral("Clear history"), table));
    QObject::connect(clearItem, &QAction::triggered, menu, [clear = std::move(clear)] { clear(); });
}

void HistoryMenu::popUp(QMenu* menu, QWidget* button)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace tarrowin
