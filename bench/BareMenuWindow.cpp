// The peer of the start-up benchmark: the least a Qt Widgets program does to show a window with a menu bar.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    window.resize(320, 120);
    window.show();
    return QApplication::exec();
}
