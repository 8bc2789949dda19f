/*
 * Carries out the shared file and window actions. A factory stores the case and its arguments in a
 * GlobalCommands value; perform() later picks the small struct for that case and calls its
 * execute() with the origin of the running store. Structs with optional paths settle on a list
 * first, from the given paths or the selection, and each decides for itself what having no list
 * means. Windows and dialogs are handed to the main thread with copies of what they need, so they
 * do not depend on the command still existing. Trash and rename report their results through the
 * origin's reply.
 */
#include "Shell/GlobalCommands.h"

#include "Shell/AppDelegate.h"
#include "Shell/ApplicationEvents.h"
#include "Components/Concurrency.h"
#include "Components/LogBackend.h"
#include "Shell/CopyMoveCommands.h"
#include "Shell/ItemsTrashed.h"
#include "Platform/AppleScript.h"
#include "Platform/Workspace.h"
#include "Common/Renaming/RenamingStrategy.h"
#include "Utilities/Dialogs.h"
#include "Utilities/FileSystem.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Path.h"
#include "Shell/WindowServices.h"

#include <QStringList>

#include <cxxabi.h>
#include <cstdlib>

namespace tarrowin {

namespace {

using PathList = std::vector<Path>;

// Keeps the order and any duplicates. TrashItems relies on these being the same bytes it later
// compares with the outcome.
QList<QByteArray> pathBytes(const PathList& paths) {
    QList<QByteArray> bytes;
    for (const Path& path : paths) {
        bytes.append(path.url().pathBytes());
    }
    return bytes;
}

// Shows the information window for the given or selected paths, and asks with a file chooser when
// there is no list. The test is for a list being there, not for it having entries, so an empty
// list does not bring up the chooser.
struct OpenFileInfo {
    GlobalCommands::Paths paths;

    void execute(const CommandOrigin& origin) const {
        if (auto list = givenOrSelected(paths, origin)) {
            // The list is captured by value because this struct is a temporary inside perform()
            // and may be gone when the lambda runs.
            Concurrency::runOnMainThread([list = *list] { runController(list); });
            return;
        }
        LOG_DEBUG("no files provided. showing file chooser");
        Concurrency::runOnMainThread([] {
            Dialogs::chooseFiles(true, true, [](const PathList& chosen) {
                Concurrency::runOnMainThread([chosen] { runController(chosen); });
            });
        });
    }

    // Main thread: one new Info window for all the paths.
    static void runController(const PathList& paths) {
        const auto service = WindowServices::infoWindow();
        if (!service) {
            LOG_WARNING("info window is not available. files={}", GlobalCommands::describe(paths));
            return;
        }
        const auto window = service->makeInfoWindow();
        window->initialize(paths);
        LOG_VERBOSE("showing info window. files={}", GlobalCommands::describe(paths));
        window->show();
    }
};

// Runs one script per path, one after another. A path whose script fails is logged and the next
// one is still tried. With a list the scripts run on the calling thread; otherwise they run in the
// chooser's callback.
struct OpenFinderInfo {
    GlobalCommands::Paths paths;

    void execute(const CommandOrigin& origin) const {
        if (auto list = givenOrSelected(paths, origin)) {
            for (const Path& path : *list) {
                runApplescript(path);
            }
            return;
        }
        Concurrency::runOnMainThread([] {
            Dialogs::chooseFiles(true, true, [](const PathList& chosen) {
                for (const Path& path : chosen) {
                    runApplescript(path);
                }
            });
        });
    }

    static void runApplescript(const Path& path) {
        const QString posixPath = path.url().path();
        const std::unique_ptr<AppleScript> script = AppleScript::compile(GlobalCommands::finderInfoScript(path));
        if (!script) {
            LOG_ERROR("failed to create script. path=[{}]", posixPath);
            return;
        }
        // The script's source holds the path as text only, so the exact bytes are handed over
        // separately, and this has to come before execute().
        script->useItemPathBytes(path.url().pathBytes());
        LOG_DEBUG("script created successfully. path=[{}]", posixPath);
        const AppleScript::Result result = script->execute();
        if (result.error) {
            LOG_ERROR("failed to execute script. path=[{}] error=[{}]", posixPath, *result.error);
        } else {
            LOG_DEBUG("AppleScript for finder info successful. path=[{}]", posixPath);
        }
    }
};

// Opens the paths one by one, passing the same application choice with each. With no list it logs
// an error and stops, as there is no chooser to fall back on.
struct OpenPaths {
    GlobalCommands::Paths paths;
    std::optional<QString> alternateApplication;

    void execute(const CommandOrigin& origin) const {
        const auto list = givenOrSelected(paths, origin);
        if (!list) {
            LOG_ERROR("there is no scenario where we ask which files to open");
            return;
        }
        for (const QByteArray& path : pathBytes(*list)) {
            Workspace::openFile(path, alternateApplication);
        }
    }
};

struct OpenList {
    GlobalCommands::Paths paths;

    void execute(const CommandOrigin& origin) const {
        // No list is treated as an empty one, so the window still opens, just without items.
        const PathList list = givenOrSelected(paths, origin).value_or(PathList());
        LOG_VERBOSE("creating list window. top-level-paths={}", GlobalCommands::describe(list));
        Concurrency::runOnMainThread([list] {
            const auto service = WindowServices::listWindow();
            if (!service) {
                LOG_WARNING("list window is not available. top-level-paths={}", GlobalCommands::describe(list));
                return;
            }
            const auto window = service->makeListWindow();
            if (!list.empty()) {
                window->addItems(list);
            }
            LOG_DEBUG("showing list window...");
            window->show();
        });
    }
};

// Passes the whole list in a single call, so the items are revealed together rather than one at a
// time. With no list nothing happens.
struct RevealItems {
    GlobalCommands::Paths items;

    void execute(const CommandOrigin& origin) const {
        if (const auto list = givenOrSelected(items, origin)) {
            Workspace::activateFileViewerSelecting(pathBytes(*list));
        }
    }
};

// Recycles the whole list in one call, then works out from the outcome which items really went. If
// three items are given and the outcome's moved pairs name two of them, the reply carries those
// two and the outcome's error, if there is one.
struct TrashItems {
    GlobalCommands::Paths items;

    void execute(const CommandOrigin& origin) const {
        const auto list = givenOrSelected(items, origin);
        if (!list) {
            return;
        }
        LOG_INFO("recycling item. items={}", GlobalCommands::describe(*list));
        const Workspace::RecycleOutcome outcome = Workspace::recycle(pathBytes(*list));
        PathList trashed;
        for (const Path& path : *list) {
            // The first half of a moved pair is matched against the path's bytes from before the
            // move. Walking the given list, not the pairs, keeps the reply in the order of the
            // request.
            const bool went = std::any_of(outcome.moved.begin(), outcome.moved.end(),
                                          [&path](const auto& pair) { return pair.first == path.url().pathBytes(); });
            if (went) {
                // The reported path is rebuilt from its URL on the default file system, whatever
                // file system the given path carried.
                trashed.push_back(Path(FileSystems::defaultSystem(), path.url()));
            }
        }
        // The reply is sent even when nothing went, so the store still learns of the error.
        origin.reply(std::make_shared<const ItemsTrashed>(std::move(trashed), outcome.error));
    }
};

// Renames in two steps: a dialog that yields a naming strategy, then a confirmation sheet whose
// results are reported. Each step runs as its own main-thread task, and the window may close in
// between; the QPointer then reads as null instead of dangling.
struct RenameItems {
    PathList items;
    QPointer<QWidget> parentWindow;

    void execute(const CommandOrigin& origin) const {
        // Only the reply is taken from the origin, by copy, since the origin is a reference that
        // may not outlive this call. The rename cases never read the selection.
        Concurrency::runOnMainThread(
            [items = items, parent = parentWindow, reply = origin.reply] { runDialog(items, parent, reply); });
    }

    using Reply = std::function<void(EventPtr)>;

    // Main thread. The completions hold the dialogs and the store that ran the command until the sheets end.
    static void runDialog(const PathList& items, const QPointer<QWidget>& parent, const Reply& reply) {
        const auto service = WindowServices::renameWindow();
        if (!service) {
            LOG_WARNING("rename dialog is not available. items={}", GlobalCommands::describe(items));
            return;
        }
        const std::shared_ptr<RenameDialogHandle> dialog = service->makeRenameDialog(items);
        if (!parent) {
            dialog->show();
            return;
        }
        dialog->beginSheet(parent, [service, dialog, items, parent, reply](int response) {
            // Any response other than continue ends the rename here, with no log line and no
            // reply.
            if (response != ModalResponse::continueResponse) {
                return;
            }
            Concurrency::runOnMainThread(
                [service, dialog, items, parent, reply] { runConfirmation(*service, *dialog, items, parent, reply); });
        });
    }

    // The service and dialog come in as references; they stay valid because the calling lambda
    // owns both for the length of the call. The strategy is read only now, after the first sheet
    // has ended, so the dialog must still exist.
    static void runConfirmation(RenameWindowService& service, const RenameDialogHandle& dialog, const PathList& items,
                                const QPointer<QWidget>& parent, const Reply& reply) {
        // A valid rule can still give no strategy (a maximum length below 8); without one nothing can be renamed.
        const std::shared_ptr<const RenamingStrategy> strategy = dialog.strategy();
        if (!strategy) {
            LOG_WARNING("the rename rule gives no new names; nothing renamed. items={}",
                        GlobalCommands::describe(items));
            return;
        }
        // The window was there when the first sheet began but can have been destroyed since, so it
        // is tested again before a second sheet is attached to it.
        if (!parent) {
            LOG_WARNING("the window of the rename has closed; nothing renamed. items={}",
                        GlobalCommands::describe(items));
            return;
        }
        // The confirmation computes the new names itself, once and off the GUI thread.
        const std::shared_ptr<RenameConfirmationHandle> confirmation = service.makeRenameConfirmation(items, strategy);
        LOG_DEBUG("sheet window delegate: {}", confirmation ? "present" : "absent");
        if (!confirmation) {
            return;
        }
        // The response is ignored: the results alone tell whether anything was renamed, and empty
        // results send no event.
        confirmation->beginSheet(parent, [confirmation, reply](int) {
            PathRenames renamed = confirmation->results();
            if (renamed.empty()) {
                return;
            }
            // One immutable event object is shared by both receivers, first the store that ran the
            // command and then the delegate's reactor. Without a delegate the first still gets it.
            const auto event = std::make_shared<const ApplicationEvents::ItemsRenamed>(std::move(renamed));
            reply(event);
            if (auto* delegate = AppDelegate::shared()) {
                delegate->reactor->send(EventPtr(event));
            }
        });
    }
};

// Needs neither paths nor the origin. Without the service a warning is the only effect.
struct ShowSearchWindow {
    void execute(const CommandOrigin&) const {
        Concurrency::runOnMainThread([] {
            const auto service = WindowServices::findWindow();
            if (!service) {
                LOG_WARNING("search window is not available");
                return;
            }
            const auto window = service->makeFindWindow();
            LOG_VERBOSE("showing search window");
            window->show();
        });
    }
};

// Works like ShowSearchWindow, with the preferences service in its place.
struct ShowPreferencesWindow {
    void execute(const CommandOrigin&) const {
        Concurrency::runOnMainThread([] {
            const auto service = WindowServices::preferencesWindow();
            if (!service) {
                LOG_WARNING("preferences window is not available");
                return;
            }
            const auto window = service->makePreferencesWindow();
            LOG_INFO("showing preferences window");
            window->show();
        });
    }
};

} // namespace

// m_paths points to a list holder from the start, with the list itself absent. The other
// constructors and the assignments keep it non-null, which paths() depends on since it
// dereferences without a test.
GlobalCommands::GlobalCommands(Case kind) : m_case(kind), m_paths(std::make_unique<Paths>()) {}

// The path list is copied into a new holder, so the two commands share no paths; both still watch
// the same parent widget.
GlobalCommands::GlobalCommands(const GlobalCommands& other)
    : m_case(other.m_case),
      m_paths(std::make_unique<Paths>(*other.m_paths)),
      m_application(other.m_application),
      m_parent(other.m_parent) {}

// The source is left with a fresh holder and an absent list instead of a null pointer, so calling
// paths() on it stays valid.
GlobalCommands::GlobalCommands(GlobalCommands&& other) noexcept
    : m_case(other.m_case),
      m_paths(std::exchange(other.m_paths, std::make_unique<Paths>())),
      m_application(std::move(other.m_application)),
      m_parent(std::move(other.m_parent)) {}

// The copy is built completely before anything here changes, then moved in. If copying throws,
// this command keeps its old contents.
GlobalCommands& GlobalCommands::operator=(const GlobalCommands& other) {
    if (this != &other) {
        *this = GlobalCommands(other);
    }
    return *this;
}

// Swapping the holders leaves both non-null. Unlike after the move constructor, the source then
// holds this command's former list, not an absent one.
GlobalCommands& GlobalCommands::operator=(GlobalCommands&& other) noexcept {
    m_case = other.m_case;
    std::swap(m_paths, other.m_paths);
    m_application = std::move(other.m_application);
    m_parent = std::move(other.m_parent);
    return *this;
}

// Defined here, where Path.h is included, because destroying the path list needs the full
// definition of Path.
GlobalCommands::~GlobalCommands() = default;

GlobalCommands GlobalCommands::fileInfo(Paths paths) { return carrying(Case::FileInfo, std::move(paths)); }
GlobalCommands GlobalCommands::finderInfo(Paths paths) { return carrying(Case::FinderInfo, std::move(paths)); }

GlobalCommands GlobalCommands::open(Paths paths, std::optional<QString> application) {
    GlobalCommands command = carrying(Case::Open, std::move(paths));
    command.m_application = std::move(application);
    return command;
}

GlobalCommands GlobalCommands::list(Paths paths) { return carrying(Case::List, std::move(paths)); }
GlobalCommands GlobalCommands::copy(Paths paths) { return carrying(Case::Copy, std::move(paths)); }
GlobalCommands GlobalCommands::move(Paths paths) { return carrying(Case::Move, std::move(paths)); }

// The list is not optional here, so it is stored as present even when empty.
GlobalCommands GlobalCommands::rename(std::vector<Path> paths, QWidget* parent) {
    GlobalCommands command = carrying(Case::Rename, std::move(paths));
    command.m_parent = parent;
    return command;
}

GlobalCommands GlobalCommands::reveal(Paths paths) { return carrying(Case::Reveal, std::move(paths)); }
GlobalCommands GlobalCommands::trash(Paths paths) { return carrying(Case::Trash, std::move(paths)); }
GlobalCommands GlobalCommands::showSearch() { return GlobalCommands(Case::ShowSearch); }
GlobalCommands GlobalCommands::showPreferences() { return GlobalCommands(Case::ShowPreferences); }

// Assigns into the holder made by the constructor. Factories with more to store, such as open()
// and rename(), set the extra field on the result afterwards.
GlobalCommands GlobalCommands::carrying(Case kind, Paths paths) {
    GlobalCommands command(kind);
    *command.m_paths = std::move(paths);
    return command;
}

const GlobalCommands::Paths& GlobalCommands::paths() const { return *m_paths; }

// Each struct is a temporary with its own copy of the paths and lives only until its execute()
// returns, so later work has to capture what it uses. The switch has no default branch, which lets
// a compiler warn when a new Case is not handled.
void GlobalCommands::perform(const CommandOrigin& origin) const {
    switch (m_case) {
    case Case::FileInfo:
        LOG_DEBUG("executing global command: file info. state={}", origin.stateDescription);
        OpenFileInfo{paths()}.execute(origin);
        break;
    case Case::FinderInfo:
        OpenFinderInfo{paths()}.execute(origin);
        break;
    case Case::Open:
        OpenPaths{paths(), m_application}.execute(origin);
        break;
    case Case::List:
        OpenList{paths()}.execute(origin);
        break;
    case Case::Copy:
        CopyItems{paths()}.execute(origin);
        break;
    case Case::Move:
        MoveItems{paths()}.execute(origin);
        break;
    case Case::Rename:
        RenameItems{paths().value_or(PathList()), m_parent}.execute(origin);
        break;
    case Case::Reveal:
        RevealItems{paths()}.execute(origin);
        break;
    case Case::Trash:
        TrashItems{paths()}.execute(origin);
        break;
    case Case::ShowSearch:
        ShowSearchWindow{}.execute(origin);
        break;
    case Case::ShowPreferences:
        ShowPreferencesWindow{}.execute(origin);
        break;
    }
}

// Twelve paths give ten texts followed by "… 2 more"; exactly ten give no such tail, and an empty
// list gives "[]".
QString GlobalCommands::describe(const std::vector<Path>& paths) {
    constexpr std::size_t listed = 10;
    QStringList texts;
    for (std::size_t index = 0; index < paths.size() && index < listed; ++index) {
        texts.append(paths[index].description());
    }
    if (paths.size() > listed) {
        texts.append(QStringLiteral("\u2026 %1 more").arg(paths.size() - listed));
    }
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The path sits inside a double-quoted script literal, so a bare quote in a file name would end
// the literal early and the rest of the name would be read as script.
QString GlobalCommands::finderInfoScript(const Path& path) {
    QString posixPath = path.url().path();
    // Backslashes first, so the ones added before double quotes are not doubled again.
    posixPath.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A name a\"b has become a\\"b in the step above and turns into a\\\"b here, which the script
    // reads as the original name.
    posixPath.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // The script has to name the kind of item, so the file system is asked while the text is
    // built; whatever is not reported as a directory is called a file.
    const bool isFolder = path.fileSystem().isDirectory(path);
    return QStringLiteral("tell application \"Finder\" to open information window of ") +
           (isFolder ? QStringLiteral("folder") : QStringLiteral("file")) + QStringLiteral(" (POSIX file \"") +
           posixPath + QStringLiteral("\")");
}

// Falls back to the raw type name when demangling fails. The demangler allocates its result with
// malloc, so it is released with free, after the text has been copied out; freeing null after a
// failure does nothing.
QString GlobalCommands::demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString text = status == 0 && readable ? QString::fromLatin1(readable) : QString::fromLatin1(name);
    std::free(readable);
    return text;
}

} // namespace tarrowin
