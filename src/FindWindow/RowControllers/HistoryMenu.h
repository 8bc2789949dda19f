#pragma once

#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace tarrowin {

// The menu a criterion row's history button pops up: one item per recorded criterion, newest first, then
// "Clear history"; with nothing recorded, a single disabled "No history".
class HistoryMenu {
public:
    HistoryMenu() = delete;

    struct Entry {
        QString title;
        std::function<void()> load;
    };

    // Replaces the menu's items; the texts are looked up in the row's strings table.
    static void fill(QMenu* menu, const std::vector<Entry>& entries, const QString& table, std::function<void()> clear);

    // An entry's title without the spaces and tabs at its ends (line breaks inside a value stay).
    static QString trimmedTitle(const QString& title);

    // Pops the menu up below the button without waiting for a choice.
    static void popUp(QMenu* menu, QWidget* button);
};

} // namespace tarrowin
