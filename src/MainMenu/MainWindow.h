#pragma once

#include <QMainWindow>

namespace tarrowin {

// The small window that carries the main menu when nothing else is open, so the application is never running
// without a window. It is deleted when it closes.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace tarrowin
