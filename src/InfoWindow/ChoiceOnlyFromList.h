#pragma once

#include <QObject>

class QComboBox;

namespace tarrowin {

// Keeps a pop-up from choosing while its list is closed: a closed combo box takes arrow keys, typed letters and
// the wheel as choices, so moving through the window by keyboard would choose "Now" or another item on the way.
// The list opens with Space, Alt+Down or F4; there arrows move and Return or a click chooses.
class ChoiceOnlyFromList : public QObject {
    Q_OBJECT
public:
    static void install(QComboBox* popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace tarrowin
