#pragma once

#include "Shell/WindowController.h"

#include <QMainWindow>
#include <QThread>

namespace tarrowin::testing {

// A window controller that announces itself when its window loads, as every window of the system does.
class ListLikeWindow : public WindowController {
    Q_OBJECT
public:
    ListLikeWindow() { setWindow(new QMainWindow()); }
    ~ListLikeWindow() override { destroyedOnThread = QThread::currentThread(); }

    static inline QThread* destroyedOnThread = nullptr;

    int closeNotices = 0;

protected:
    void windowDidLoad() override { announceOpened(); }
    void windowWillClose() override { ++closeNotices; }
};

class OtherWindow : public WindowController {
    Q_OBJECT
public:
    OtherWindow() { setWindow(new QMainWindow()); }

protected:
    void windowDidLoad() override { announceOpened(); }
};

class ListLikeSubclassWindow : public ListLikeWindow {
    Q_OBJECT
};

} // namespace tarrowin::testing
