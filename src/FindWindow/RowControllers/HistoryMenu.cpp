/*
 * Rebuilds a row's history menu from titles with load callbacks and shows it under the row's
 * button; the callbacks run later, from the items' triggered signals, after fill has returned.
 */
#include "FindWindow/RowControllers/HistoryMenu.h"

#include "Utilities/Localizable.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tarrowin {

void HistoryMenu::fill(QMenu* menu, const std::vector<Entry>& entries, const QString& table,
                       std::function<void()> clear) {
    menu->clear();
    if (entries.empty()) {
        QAction* none = menu->addAction(localized(QStringLiteral("No history"), table));
        none->setEnabled(false);
        return;
    }
    for (const Entry& entry : entries) {
        QAction* item = menu->addAction(entry.title);
        item->setEnabled(true);
        // The callback is copied into the connection, because the caller's vector may be gone when
        // the user picks the item.
        QObject::connect(item, &QAction::triggered, menu, [load = entry.load] { load(); });
    }
    menu->addSeparator();
    QAction* clearItem = menu->addAction(localized(QStringLiteral("Clear history"), table));
    QObject::connect(clearItem, &QAction::triggered, menu, [clear = std::move(clear)] { clear(); });
}

QString HistoryMenu::trimmedTitle(const QString& title) {
    const auto blank = [](QChar character) { return character == QLatin1Char(' ') || character == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = title.size();
    // For a title of blanks only, start reaches end and the result is empty; " a b " gives "a b".
    while (start < end && blank(title.at(start))) {
        ++start;
    }
    while (end > start && blank(title.at(end - 1))) {
        --end;
    }
    return title.mid(start, end - start);
}

void HistoryMenu::popUp(QMenu* menu, QWidget* button) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); }

} // namespace tarrowin
