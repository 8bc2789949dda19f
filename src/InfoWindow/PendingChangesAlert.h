#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tarrowin {

// Asks, as a sheet on the Info window, what becomes of the edits not yet applied before the window closes or
// shows another item: they are applied, dropped, or kept with the window as it is.
class PendingChangesAlert {
public:
    enum class Answer { apply, discard, keep };

    static void ask(QWidget* window, const QString& itemName, std::function<void(Answer)> answered);
};

} // namespace tarrowin
