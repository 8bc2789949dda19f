#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarrowin {

// Carries out the file-manager scripts this system builds on the desktop's file manager and the freedesktop
// Trash. A script compiles only when it is, statement for statement, one of those scripts:
//   tell application "Finder" to open information window of folder|file (POSIX file "<path>")
//   tell application "Finder" to count of items in the trash
//   the run handler that confirms with "display alert" and then empties the trash
//   tell application "Finder" to quit, optionally followed by: tell application "Finder" to launch
// Any other text fails to compile.
class AppleScript {
public:
    enum class Action {
        ShowInformationWindow,
        CountItemsInTrash,
        EmptyTrashWithWarning,
        QuitFileManager,
        RestartFileManager
    };

    struct Alert {
        QString message;
        QString informativeText;
        // "critical", "warning", "informational" or empty.
        QString style;
        QStringList buttons;
        QString cancelButton;
        QString defaultButton;
    };

    struct Result {
        // The script's result as a number, when it has one.
        std::optional<qint32> int32Value;
        // The error information, when the script failed.
        std::optional<QString> error;
    };

    // The compiled script, or null when the text is not one of the scripts above.
    static std::unique_ptr<AppleScript> compile(const QString& source);

    Action action() const { return m_action; }
    // The item of an information-window script, unescaped.
    const QString& itemPath() const { return m_itemPath; }
    // A script's text cannot hold a name that is not UTF-8: the caller that built it from an item gives the
    // item's bytes, which are taken when they show as the script's path. Whether they were taken.
    bool useItemPathBytes(const QByteArray& bytes);
    // The confirmation of the empty-trash script.
    const Alert& alert() const { return m_alert; }

    // Runs the script and waits for it, the confirmation included (which is shown on the main thread).
    Result execute() const;

private:
    explicit AppleScript(Action action) : m_action(action) {}

    Result emptyTrashWithWarning() const;

    Action m_action;
    QString m_itemPath;
    QByteArray m_itemPathBytes;
    Alert m_alert;
};

} // namespace tarrowin
