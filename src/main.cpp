#include "AppDelegate.h"
#include "Components/LogBackend.h"
#include "InfoWindow/InfoWindowFactory.h"
#include "MainMenu/ListMenu.h"
#include "MainMenu/MainMenu.h"
#include "MainMenu/TrashAndFinderMenu.h"
#include "Platform/TerminationSignals.h"
#include "Platform/WindowOrder.h"

#include <QApplication>
#include <QIcon>

using namespace tarrowin;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarrowin"));
    QApplication::setOrganizationDomain(QStringLiteral("tarrowin.org"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarrowin.Tarrowin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tarrowin")));
    TerminationSignals::quitApplicationOnSignal();
    WindowOrder::install();

    InfoWindowFactory::registerService();

    AppDelegate delegate;
    MainMenu mainMenu(&delegate);
    ListMenu listMenu(delegate.reactor);
    listMenu.fill(mainMenu.listMenu());
    TrashAndFinderMenu trashAndFinderMenu;
    trashAndFinderMenu.fill(mainMenu.trashMenu());
    delegate.setMainMenu(&mainMenu);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });

    // The files the desktop opens with the application (its entry's %F) arrive before launching has finished.
    const QStringList paths = QCoreApplication::arguments().mid(1);
    if (!paths.isEmpty()) {
        delegate.openFiles(paths);
    }
    QMetaObject::invokeMethod(
        &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); }, Qt::QueuedConnection);

    QApplication::exec();
    LogBackend::flush();
    return 0;
}
