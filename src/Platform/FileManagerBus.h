#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QList>
#include <QString>

#include <optional>

namespace tarrowin {

// The desktop's file manager, reached through the org.freedesktop.FileManager1 service of the session bus.
// Every call gives the error's text when no file manager answered.
class FileManagerBus {
public:
    static QString serviceName();

    // The file URL of an absolute path, as the bus takes it.
    static QString fileUri(const QByteArray& path);

    // Shows each item selected in a window of its folder.
    static std::optional<QString> showItems(const QList<QByteArray>& paths);
    // Opens the file manager's properties window of each item.
    static std::optional<QString> showItemProperties(const QList<QByteArray>& paths);

    // Ends the process that owns the service (only one of the user's own), and waits until the name is free.
    // With no file manager running there is nothing to quit. It waits up to five seconds: never call it on the
    // GUI thread.
    static std::optional<QString> quit();

    // Why the bus's answer for the owner of the name may not be signalled: an id that is no single process of
    // another program (0 and 1, and an unsigned id above INT_MAX, would signal a process group, every
    // process or init), or a process of another user. Nothing when it may be.
    static std::optional<QString> refusalToSignal(quint32 pid, quint32 uid);
    // Starts the file manager again through the bus's activation of the service.
    static std::optional<QString> launch();
};

} // namespace tarrowin
