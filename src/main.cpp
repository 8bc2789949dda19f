#include "Shell/AppDelegate.h"
#include "Shell/ApplicationIcon.h"
#include "Common/RenameDialogFactory.h"
#include "Components/LogBackend.h"
#include "FindWindow/FindWindowFactory.h"
#include "InfoWindow/InfoWindowFactory.h"
#include "ListWindow/ListWindowFactory.h"
#include "MainMenu/ListMenu.h"
#include "MainMenu/MainMenu.h"
#include "MainMenu/TrashAndFinderMenu.h"
#include "Platform/TerminationSignals.h"
#include "Platform/WindowOrder.h"
#include "Controls/PopUpButtonAccessible.h"
#include "PreferencesWindow/PreferencesWindowFactory.h"

#include <QApplication>
#include <QIcon>

using namespace tarrowin;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarrowin"));
    QApplication::setOrganizationDomain(QStringLiteral("tarrowin.org"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarrowin.Tarrowin"));
    QApplication::setWindowIcon(ApplicationIcon::icon());
    TerminationSignals::quitApplicationOnSignal();
    WindowOrder::install();
    PopUpButtonAccessible::install();

    InfoWindowFactory::registerService();
    ListWindowFactory::registerService();
    PreferencesWindowFactory::registerService();
    FindWindowFactory::registerService();
    RenameDialogFactory::registerService();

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
    // They are taken from argv as bytes, after Qt has removed its own options: decoding them as text would
    // lose the bytes of a name that is not UTF-8.
    QList<QByteArray> paths;
    for (int index = 1; index < argc; ++index) {
        paths.append(QByteArray(argv[index]));
    }
    if (!paths.isEmpty()) {
        delegate.openFiles(paths);
    }
    QMetaObject::invokeMethod(
        &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); }, Qt::QueuedConnection);

    QApplication::exec();
    LogBackend::flush();
    return 0;
}
