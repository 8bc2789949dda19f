/*
 * Turns the events of a Find window into its state and passes the results of an ended search on.
 * Batches gather in the current search from its start until it is terminated or completes; both
 * endings go through the same hand-on step, which picks the front List window, an info window or a
 * new list. Results must be handed on before the current search is reset, because they live inside
 * it.
 */
#include "FindWindow/FindWindowState.h"

#include "Shell/AppDelegate.h"
#include "Components/Concurrency.h"
#include "Components/MainThread.h"
#include "FindWindow/FindWindowEvents.h"
#include "Shell/GlobalCommands.h"
#include "Platform/WindowOrder.h"
#include "Shell/WindowServices.h"

#include <memory>

namespace tarrowin {

namespace {

// Without an application delegate the command is dropped.
void runAtApplicationStore(const GlobalCommands& command) {
    if (auto* delegate = AppDelegate::shared())
        delegate->reactor->run(command);
}

// The frontmost open List window, looked up on the main thread, which owns the windows.
std::shared_ptr<ListWindowHandle> frontListWindow() {
    std::shared_ptr<ListWindowHandle> front;
    // The block writes to a local by reference, which is sound only because this call waits for it
    // to finish.
    MainThread::runAndWait([&front] {
        const auto service = WindowServices::listWindow();
        // A null result here, as when no List window is open, makes the caller fall back to a new
        // list.
        if (!service)
            return;
        for (QWidget* window : WindowOrder::orderedWindows()) {
            if (auto handle = service->listWindowOf(window)) {
                front = std::move(handle);
                return;
            }
        }
    });
    return front;
}

// Results are moved only on the path that uses them, so a case that breaks out of the switch still
// has them whole for the new list.
void handOn(std::vector<Path> results, ResultAction action) {
    switch (action) {
    case ResultAction::addToFrontList:
        if (auto front = frontListWindow()) {
            // A handle is the main thread's, like the window it names; the List window takes the items in the
            // background itself.
            Concurrency::runOnMainThread([front, results = std::move(results)] { front->addItems(results); });
            return;
        }
        break;
    case ResultAction::infoWindow:
        // With nothing found no info window opens, whereas a new list is opened even for empty
        // results.
        if (!results.empty())
            runAtApplicationStore(GlobalCommands::fileInfo(std::move(results)));
        return;
    case ResultAction::newList:
        break;
    }
    runAtApplicationStore(GlobalCommands::list(std::move(results)));
}

} // namespace

void FindWindowState::react(const Event& event) {
    if (const auto* updated = eventAs<MaxResultsUpdated>(event)) {
        maxResults = updated->value;
    } else if (const auto* action = eventAs<ResultActionUpdated>(event)) {
        resultAction = action->action;
    } else if (const auto* where = eventAs<SearchLocationUpdated>(event)) {
        location = where->location;
    } else if (const auto* started = eventAs<SearchStarted>(event)) {
        currentSearch = started->reference;
        searchThatFoundNothing.reset();
    } else if (const auto* batch = eventAs<SearchResultsUpdated>(event)) {
        // Walks can still send after their search has ended. If search 7 was stopped and 8 is
        // running, a late batch of 7 is dropped here.
        if (isRunning(batch->search))
            currentSearch->results.append(batch->batch);
    } else if (const auto* terminated = eventAs<SearchTerminated>(event)) {
        terminate(terminated->showResults);
    } else if (const auto* completed = eventAs<SearchCompleted>(event)) {
        complete(completed->search);
    } else if (const auto* invalid = eventAs<InvalidRegexPatternEntered>(event)) {
        invalidNamePattern = invalid->reason;
    } else if (const auto* name = eventAs<NameCriterionUpdated>(event)) {
        // A name event lifts the block on searching even when it disables the criterion. An
        // invalid pattern leaves the previous name criterion in place until then.
        invalidNamePattern.reset();
        if (name->enabled)
            criteria.name = SearchDescriptor::NameCriterion{name->caseSensitive, name->option, name->negated};
        else
            criteria.name.reset();
    } else if (const auto* extension = eventAs<ExtensionCriterionUpdated>(event)) {
        if (extension->enabled)
            criteria.extension = SearchDescriptor::ExtensionCriterion{extension->value, extension->negated};
        else
            criteria.extension.reset();
    } else if (const auto* visibility = eventAs<VisibiltyCriterionUpdated>(event)) {
        // Absent differs from false: false makes the walk leave out hidden entries, absent lets
        // both kinds through.
        criteria.invisible = visibility->enabled ? std::optional<bool>(visibility->invisible) : std::nullopt;
    } else if (const auto* packages = eventAs<PackageCriterionUpdated>(event)) {
        criteria.includePackageContents = packages->includePackages;
    } else if (const auto* requirement = eventAs<PackageRequirementCriterionUpdated>(event)) {
        criteria.isPackage = requirement->enabled ? std::optional<bool>(requirement->requirePackages) : std::nullopt;
    } else if (const auto* kind = eventAs<FileKindCriterionUpdate>(event)) {
        criteria.type = kind->enabled ? std::optional<TypeDescriptor>(kind->predicate) : std::nullopt;
    }
    // Events of other kinds change nothing.
}

// Does nothing when no search is present, for instance when it completed just before the user
// stopped it.
void FindWindowState::terminate(bool showResults) {
    if (!currentSearch)
        return;
    currentSearch->cancellation.cancel();
    if (showResults)
        handOnResults();
    currentSearch.reset();
}

void FindWindowState::handOnResults() const {
    const SearchResults& results = currentSearch->results;
    // Needs a current search, which both callers have checked. With a maximum of 100 and 250
    // matches, 100 are handed on; the limit does not touch the stored results.
    handOn(maxResults ? results.first(*maxResults) : results.all(), resultAction);
}

void FindWindowState::complete(quint64 search) {
    // A completion of an ended search must not end a later one.
    if (!isRunning(search))
        return;
    // A search that ran to its end hands on what it found as Show Results would; one that found nothing opens
    // nothing, and the window says so.
    if (currentSearch->results.isEmpty())
        searchThatFoundNothing = search;
    else
        handOnResults();
    // From here on, late batches or a second completion of this search no longer match and are
    // ignored.
    currentSearch.reset();
}

} // namespace tarrowin
