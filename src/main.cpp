#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarrowin"));
    QApplication::setOrganizationDomain(QStringLiteral("tarrowin.org"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tarrowin"));
    auto* fileMenu = window.menuBar()->addMenu(QStringLiteral("File"));
    fileMenu->addAction(QStringLiteral("Quit"), QKeySequence::Quit, &application, &QApplication::quit);
    window.resize(420, 120);
    window.show();
    return QApplication::exec();
}
