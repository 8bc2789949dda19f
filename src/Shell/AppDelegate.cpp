/*
 * Runs the application's launch and serves its global commands. Opening files does not act at
 * once: it reads the held keys, chooses an action and keeps it with the paths as the pending drop
 * launch. Once launching has finished, that drop launch is executed, or the stored startup action
 * if there is none, so files must be handed over before then to take part. The window commands
 * mostly go through the shared reactor.
 */
#include "Shell/AppDelegate.h"

#include "AboutWindow/AboutTarrowinWindow.h"
#include "Components/Reporting.h"
#include "Components/ReportingAnalytics.h"
#include "Components/ReportingCrashes.h"
#include "Components/Settings.h"
#include "Shell/GlobalCommands.h"
#include "Shell/LoggingSetup.h"
#include "MainMenu/MainMenu.h"
#include "MainMenu/MainWindow.h"
#include "MainMenu/MenuCommand.h"
#include "Platform/DataFolder.h"
#include "Platform/KeyState.h"
#include "Platform/WindowOrder.h"
#include "Shell/StartupAction.h"
#include "Utilities/FileSystems.h"
#include "Shell/WindowController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <chrono>

namespace tarrowin {

namespace {

AppDelegate* sharedDelegate = nullptr;

const QString dropActionKey = QStringLiteral("dropAction");
const QString startupActionKey = QStringLiteral("startupAction");
const QString reportingSecretKey = QStringLiteral("reportingSecret");
const QString reportingEndpointKey = QStringLiteral("reportingEndpoint");

} // namespace

// The comma expression in m_log's initialiser sets up logging before the Logger is constructed.
// The new delegate becomes the shared one, replacing an earlier one if there was any.
AppDelegate::AppDelegate()
    : reactor(Store::create(GlobalState{})),
      m_log((initializeLogging(), Logger(QStringLiteral("AppDelegate")))),
      m_readKeyboard(&KeyState::current) {
    sharedDelegate = this;
}

AppDelegate::~AppDelegate() {
    // Only the delegate currently registered clears the pointer, so destroying an older one leaves
    // a newer one in place.
    if (sharedDelegate == this) {
        sharedDelegate = nullptr;
    }
}

AppDelegate* AppDelegate::shared() { return sharedDelegate; }

MainMenu* AppDelegate::mainMenu() const { return m_mainMenu; }

void AppDelegate::setMainMenu(MainMenu* menu) { m_mainMenu = menu; }

void AppDelegate::initializeLogging() { LoggingSetup::initializeLogging(); }

// Joins the characters of the keys held down in the order of their key codes, not the order they
// were pressed: "x" at a lower code than "a" gives "xa". Returns no value instead of an empty
// string, so the DropKeys made from it has no characters part.
std::optional<QString> AppDelegate::keyboardState(const KeyboardSnapshot& snapshot) const {
    QString result;
    for (int code = 0; code < KeyboardSnapshot::virtualKeyCount; ++code) {
        m_log.trace(QStringLiteral("checking char code %1...").arg(code));
        const bool down = snapshot.isKeyDown(code);
        m_log.trace(QStringLiteral("charCode keyState: %1 => %2").arg(code).arg(down ? "true" : "false"));
        if (!down) {
            continue;
        }
        // A key that is down but has no characters adds nothing to the result.
        if (const auto characters = snapshot.characters(code)) {
            m_log.trace(QStringLiteral("detected character pressed: ") + *characters);
            result += *characters;
        }
    }
    m_log.debug(QStringLiteral("current keyboard state: ") + result);
    return result.isEmpty() ? std::nullopt : std::optional<QString>(result);
}

DropAction AppDelegate::chooseDropAction(const DropKeys& held) const {
    const Settings settings;
    // A stored setting for the held keys comes before the built-in bindings. If it holds a name
    // that is no action, the built-in ones are not tried and the choice falls through to the
    // default action below.
    if (const auto bound = settings.string(held.bindingKey())) {
        m_log.debug(QStringLiteral("drop action modifier keys: ") + held.description());
        if (const auto action = DropAction::fromRawValue(*bound)) {
            return *action;
        }
    } else if (const auto builtIn = DropAction::defaultAction(held)) {
        m_log.debug(QStringLiteral("found default drop key setting: ") + builtIn->rawValue());
        return *builtIn;
    } else {
        m_log.debug(QStringLiteral("no alternate action associated with keyboard state: ") + held.description());
    }
    const auto stored = settings.string(dropActionKey);
    // Info is the last resort, both when no default is stored and when the stored name is not an
    // action.
    const DropAction action = stored ? DropAction::fromRawValue(*stored).value_or(DropAction::info) : DropAction::info;
    m_log.debug(QStringLiteral("no alternate drop launch detected. using default action: ") + action.rawValue());
    return action;
}

void AppDelegate::openFiles(const QStringList& paths) {
    QList<QByteArray> pathBytes;
    pathBytes.reserve(paths.size());
    for (const auto& text : paths) {
        // Goes back to the file system's encoding, so that both overloads share the handling of
        // raw bytes.
        pathBytes.append(QFile::encodeName(text));
    }
    openFiles(pathBytes);
}

void AppDelegate::openFiles(const QList<QByteArray>& pathBytes) {
    // The keys are read as soon as the files arrive and the action is fixed from them, so letting
    // go of the keys before launching ends changes nothing.
    const KeyboardSnapshot snapshot = m_readKeyboard ? m_readKeyboard() : KeyboardSnapshot();
    if (!snapshot.isReadable()) {
        m_log.info(QStringLiteral("no key counts as held: ") + snapshot.unreadableReason());
    }
    const DropKeys held{keyboardState(snapshot), ModifierKeys::from(snapshot.modifiers())};
    m_log.debug(QStringLiteral("keyboard state: ") + held.description());
    const DropAction action = chooseDropAction(held);

    // Relative paths are taken from the folder the program started in, read once for all of them.
    QByteArray current;
    std::vector<Path> dropped;
    dropped.reserve(static_cast<std::size_t>(pathBytes.size()));
    for (const auto& bytes : pathBytes) {
        // The system calls would stop at the NUL and reach another item than the one named.
        if (bytes.contains('\0')) {
            m_log.warning(QStringLiteral("refused a path holding a NUL byte: ") + QString::fromLocal8Bit(bytes));
            continue;
        }
        // An empty `current` means the folder has not been read yet; it is looked up at the first
        // relative path and not at all when every path is absolute.
        if (!bytes.startsWith('/') && current.isEmpty()) {
            current = QFile::encodeName(QDir::currentPath());
            // "/tmp" becomes "/tmp/", so "a.txt" turns into "/tmp/a.txt"; the root "/" already
            // ends in the separator and must not get a second one.
            if (!current.endsWith('/')) {
                current += '/';
            }
        }
        dropped.emplace_back(FileSystems::defaultSystem(),
                             FileUrl::fromPathBytes(bytes.startsWith('/') ? bytes : current + bytes));
    }
    // A later call replaces the earlier drop launch. It is set even when no path is left, and the
    // startup action is then skipped.
    m_dropLaunch = DropLaunch{action, std::move(dropped)};
    m_log.debug(QStringLiteral("final action [") + action.rawValue() + QStringLiteral("] with paths ") +
                GlobalCommands::describe(m_dropLaunch->paths));
}

void AppDelegate::applicationDidFinishLaunching() {
    const Settings settings;
    auto crashes = std::make_shared<ReportingCrashes>(
        QDir(DataFolder::applicationFolder()).filePath(QStringLiteral("crash-reports")));
    auto analytics = std::make_shared<ReportingAnalytics>();
    Reporting::start(settings.string(reportingSecretKey).value_or(QString()),
                     settings.string(reportingEndpointKey).value_or(QString()), {crashes, analytics});
    analytics->setTransmissionInterval(std::chrono::seconds(30));

    m_log.debug(QStringLiteral("Application startup complete"));

    if (m_mainMenu) {
        if (auto* item = m_mainMenu->itemWithTag(1); item && item->menu() && !item->menu()->actions().isEmpty()) {
            QAction* close = item->menu()->actions().first();
            // Existing connections of the menu's first action are removed first, so that choosing
            // it runs closeKeyWindow alone and not an earlier handler as well.
            disconnect(close, &QAction::triggered, nullptr, nullptr);
            connect(close, &QAction::triggered, this, &AppDelegate::closeKeyWindow);
        }
    }

    if (!m_dropLaunch) {
        // With no stored name, or one that is no startup action, nothing is run here and the
        // queued check below provides a window.
        if (const auto stored = Settings().string(startupActionKey)) {
            if (const auto startup = StartupAction::fromRawValue(*stored)) {
                startup->execute(*this);
            }
        }
    } else {
        m_log.info(QStringLiteral("drop launch detected. action=") + m_dropLaunch->action.rawValue() +
                   QStringLiteral(" paths=") + GlobalCommands::describe(m_dropLaunch->paths));
        m_dropLaunch->action.execute(*this, m_dropLaunch->paths);
    }

    // Windows may open a moment later (after an open panel, from work queued on the main thread); once that work
    // has run, the application must show a window or it could not be reached at all.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Queued with the delegate as context, so the call is dropped if the delegate is
            // destroyed before the event loop gets to it.
            if (WindowOrder::orderedWindows().isEmpty()) {
                auto* window = new MainWindow();
                window->show();
                WindowOrder::bringToFront(window);
            }
        },
        Qt::QueuedConnection);
}

void AppDelegate::applicationWillTerminate() { m_log.entry(); }

// Returns the first controller in window order whose type is exactly the one asked for. Windows
// without a controller are passed over, and no match gives null.
WindowController* AppDelegate::frontController(const std::type_info& type) const {
    for (auto* window : WindowOrder::orderedWindows()) {
        auto* controller = WindowController::of(window);
        if (controller && controller->dynamicType() == type) {
            return controller;
        }
    }
    return nullptr;
}

void AppDelegate::closeKeyWindow() {
    // Without an active window in this application there is nothing to close, and the command does
    // nothing.
    if (auto* window = QApplication::activeWindow()) {
        window->close();
    }
}

void AppDelegate::openOrFocusOnFindWindow() { reactor->run(GlobalCommands::showSearch()); }

void AppDelegate::showTarrowinInfo() { reactor->run(MenuCommand::fileInfo()); }

void AppDelegate::showFinderInfo() { reactor->run(MenuCommand::finderInfo()); }

void AppDelegate::showPreferences() { reactor->run(MenuCommand::preferences()); }

void AppDelegate::showAboutWindow() {
    // An existing About controller prevents a second one even while it has no window to bring
    // forward; the reactor is asked for a new one only when there is no instance.
    if (auto* about = AboutTarrowinWindow::currentInstance()) {
        if (auto* window = about->window()) {
            WindowOrder::bringToFront(window);
        }
        return;
    }
    reactor->run(MenuCommand::about(std::nullopt));
}

} // namespace tarrowin
