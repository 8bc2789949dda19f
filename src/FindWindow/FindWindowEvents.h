#pragma once

#include "Components/Event.h"
#include "FindWindow/ActiveSearch.h"
#include "FindWindow/Search/NameSearchOption.h"
#include "FindWindow/ResultAction.h"
#include "FindWindow/Search/SearchDescriptor.h"
#include "FindWindow/Search/SearchLocation.h"
#include "FindWindow/Search/TypeDescriptor.h"
#include "Utilities/Path.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The events of a Find window's store. The criterion events come from the rows, the location, result-action
// and maximum events from the window, the start, batches and completion from the search.
namespace tarrowin {

struct NameCriterionUpdated : Event {
    NameCriterionUpdated(bool isEnabled, NameSearchOption nameOption, bool isCaseSensitive, bool isNegated)
        : enabled(isEnabled), option(std::move(nameOption)), caseSensitive(isCaseSensitive), negated(isNegated) {}
    bool enabled;
    NameSearchOption option;
    bool caseSensitive;
    bool negated;
};

struct ExtensionCriterionUpdated : Event {
    ExtensionCriterionUpdated(bool isEnabled, QString extension, bool isNegated)
        : enabled(isEnabled), value(std::move(extension)), negated(isNegated) {}
    bool enabled;
    QString value;
    bool negated;
};

// The spelling is the one the rows and their tests share.
struct VisibiltyCriterionUpdated : Event {
    VisibiltyCriterionUpdated(bool isEnabled, bool findInvisible) : enabled(isEnabled), invisible(findInvisible) {}
    bool enabled;
    bool invisible;
};

// Whether walks go into package folders.
struct PackageCriterionUpdated : Event {
    explicit PackageCriterionUpdated(bool include) : includePackages(include) {}
    bool includePackages;
};

// Whether the items found must be (or must not be) packages.
struct PackageRequirementCriterionUpdated : Event {
    PackageRequirementCriterionUpdated(bool isEnabled, bool require) : enabled(isEnabled), requirePackages(require) {}
    bool enabled;
    bool requirePackages;
};

struct FileKindCriterionUpdate : Event {
    FileKindCriterionUpdate(bool isEnabled, TypeDescriptor kind) : enabled(isEnabled), predicate(kind) {}
    bool enabled;
    TypeDescriptor predicate;
};

// The name row's regular expression does not compile, for `reason`. No search starts until the row sends a
// criterion again.
struct InvalidRegexPatternEntered : Event {
    explicit InvalidRegexPatternEntered(QString why = {}) : reason(std::move(why)) {}
    QString reason;
};

struct SearchLocationUpdated : Event {
    explicit SearchLocationUpdated(SearchLocation where) : location(std::move(where)) {}
    SearchLocation location;
};

struct ResultActionUpdated : Event {
    explicit ResultActionUpdated(ResultAction chosen) : action(chosen) {}
    ResultAction action;
};

// The most results handed on when the user shows them; absent means no limit.
struct MaxResultsUpdated : Event {
    explicit MaxResultsUpdated(std::optional<int> limit) : value(limit) {}
    std::optional<int> value;
};

// A search begins; `criteria` are those it runs with, for the rows' histories.
struct SearchStarted : Event {
    SearchStarted(ActiveSearch search, SearchDescriptor started)
        : reference(std::move(search)), criteria(std::move(started)) {}
    ActiveSearch reference;
    SearchDescriptor criteria;
};

// The matches of one folder, from the search with this identity. `finished` is always false.
struct SearchResultsUpdated : Event {
    SearchResultsUpdated(std::vector<Path> matches, bool isFinished, quint64 searchIdentity)
        : batch(std::move(matches)), finished(isFinished), search(searchIdentity) {}
    std::vector<Path> batch;
    bool finished;
    quint64 search;
};

// The user (or the maximum) ends the running search; with `showResults` its results are handed on.
struct SearchTerminated : Event {
    explicit SearchTerminated(bool show) : showResults(show) {}
    bool showResults;
};

// Every walk of the search with this identity has ended.
struct SearchCompleted : Event {
    explicit SearchCompleted(quint64 searchIdentity) : search(searchIdentity) {}
    quint64 search;
};

} // namespace tarrowin
