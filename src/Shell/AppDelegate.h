#pragma once

#include "Components/Logger.h"
#include "Shell/Application.h"
#include "Shell/DropAction.h"
#include "Shell/GlobalState.h"
#include "Platform/KeyboardSnapshot.h"
#include "Utilities/Path.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

class QAction;
class QWidget;

namespace tarrowin {

class MainMenu;
class WindowController;

// The application delegate: owns the application-wide store, turns files opened with the application at launch
// into a drop launch, runs it or the start-up action when launching has finished, and carries out the main
// menu's commands.
class AppDelegate : public QObject, public Application {
    Q_OBJECT
public:
    using GlobalState = tarrowin::GlobalState;
    using Store = Application::Store;

    struct DropLaunch {
        DropAction action;
        std::vector<Path> paths;
    };

    AppDelegate();
    ~AppDelegate() override;

    // The delegate of the running application; set at the end of construction.
    static AppDelegate* shared();

    // The application-wide store.
    const std::shared_ptr<Store> reactor;
    const std::shared_ptr<Store>& store() const override { return reactor; }

    // Files opened with the application (the command line's paths) before launching has finished: chooses the
    // drop action from the keys held now and keeps it with the paths as the pending drop launch.
    void openFiles(const QStringList& paths);
    // The same for paths as the command line gives them: names on Linux are bytes and need not be UTF-8.
    void openFiles(const QList<QByteArray>& pathBytes);
    void applicationDidFinishLaunching();
    void applicationWillTerminate();

    const std::optional<DropLaunch>& dropLaunch() const { return m_dropLaunch; }

    MainMenu* mainMenu() const override;
    void setMainMenu(MainMenu* menu);

    // The frontmost window whose controller is exactly of the type (a subclass does not count).
    template <class Controller> Controller* frontController() const {
        return static_cast<Controller*>(frontController(typeid(Controller)));
    }
    WindowController* frontController(const std::type_info& type) const;

    // The one-time logging set-up of the process.
    static void initializeLogging();

    // The drop action for held keys: a binding stored under the keys' binding key, else the built-in one, else
    // the "dropAction" setting, else Info.
    DropAction chooseDropAction(const DropKeys& held) const;

    // Reads the keys held down; tests replace the keyboard.
    using KeyboardReader = std::function<KeyboardSnapshot()>;
    void setKeyboardReader(KeyboardReader reader) { m_readKeyboard = std::move(reader); }

    // The main menu's commands.
    void openOrFocusOnFindWindow();
    void showTarrowinInfo();
    void showFinderInfo();
    void showPreferences();
    void showAboutWindow();

private:
    // The characters of the character keys held in the snapshot, in key-code order; absent when none.
    std::optional<QString> keyboardState(const KeyboardSnapshot& snapshot) const;
    void closeKeyWindow();

    Logger m_log;
    std::optional<DropLaunch> m_dropLaunch;
    QPointer<MainMenu> m_mainMenu;
    KeyboardReader m_readKeyboard;
};

} // namespace tarrowin
