#pragma once

#include "Components/Logger.h"
#include "FindWindow/FindWindowState.h"
#include "Platform/MountTable.h"
#include "Utilities/Path.h"

#include <functional>
#include <memory>
#include <vector>

namespace tarrowin {

// Starts a search of the Find window's store: the roots from the location, one predicate from the criteria,
// SearchStarted, then one walk per root on the search queue, and SearchCompleted once every walk has ended.
struct ExecuteSearch {
    ExecuteSearch() : log(QStringLiteral("ExecuteSearch")) {}

    Logger log;

    // The main thread runs it with the store's current state.
    void execute(const FindWindowState& state, const std::shared_ptr<FindWindowStore>& core) const;

    // The folders a search of the location walks, in order.
    static std::vector<Path> roots(const SearchLocation& location);
    // The type of the file system holding the path, for the log; empty when no mount holds it. Found by the
    // path alone, so a hung network mount cannot stall the caller.
    static QString fileSystemType(const QList<Mount>& mounts, const QByteArray& path);

    // The mount table the walks keep to; tests put a table of their own in.
    static void setMountTableForTesting(std::function<QList<Mount>()> read);
};

} // namespace tarrowin
