#include "FindWindow/SearchEngineFixture.h"
#include "FindWindow/Search/NaiveSearch.h"
#include "FindWindow/Search/SearchBoundary.h"
#include "FindWindow/Search/SearchGroup.h"
#include "FindWindow/StoreSearchSink.h"
#include "Platform/AppleDoubleBuilder.h"
#include "Utilities/CapturedLog.h"

#include <QDir>

#include <sys/mount.h>
#include <sys/xattr.h>

#include <thread>

namespace tarrowin {
namespace {

using namespace testing;

class SearchEngineTest : public SearchEngineFixture {
protected:
    CapturedLog log;

    QStringList lines(const char* label, LogLevel level) const {
        return CapturedLog::messages(QString::fromLatin1(label), level);
    }
};

TEST_F(SearchEngineTest, MatchesArriveInListingOrderFirstAtOnceAndSubfoldersGoLastFirst) {
    for (const char* name : {"a-match", "b", "c-match", "d", "e", "f-match", "g", "h", "i", "j"})
        file(name);
    for (const char* name : {"A", "B", "C"})
        folder(name);
    for (const char* name : {"A/in-A-match", "B/in-B-match", "C/in-C-match", "C/nothing"})
        file(name);
    folder("B/empty");

    auto store = storeFor({pathOf("")}, nameContains(QStringLiteral("match")));
    SearchRecorder recorder(store);
    const quint64 identity = search(store, recorder);

    QList<QByteArray> topMatches;
    QList<QByteArray> subfolders;
    for (const QByteArray& name : listed("")) {
        if (name.contains("match"))
            topMatches.append(name);
        else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'C')
            subfolders.append(name);
    }
    // The first folder with matches sends them at once; the others' may be merged, never split or reordered.
    ASSERT_GE(recorder.batches.size(), 2u);
    ASSERT_LE(recorder.batches.size(), 4u);
    EXPECT_EQ(recorder.batches.front().paths.size(), 3u);
    EXPECT_EQ(recorder.foundBelow(tree, identity).mid(0, 3), topMatches);
    // Depth first, the folder listed last walked first.
    QList<QByteArray> expectedOrder;
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
        expectedOrder.append(*it + "/in-" + *it + "-match");
    EXPECT_EQ(recorder.foundBelow(tree, identity).mid(3), expectedOrder);
    for (const auto& batch : recorder.batches)
        EXPECT_EQ(batch.search, identity);
    EXPECT_EQ(recorder.completions, std::vector<quint64>{identity});
    // The recorder hears of the completion just before the state reacts to it.
    for (int wait = 0; wait < 500 && store->currentState().currentSearch; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(store->currentState().currentSearch.has_value());
    EXPECT_TRUE(lines("ExecuteSearch", LogLevel::Debug).contains(QStringLiteral("finished search")));
    EXPECT_TRUE(lines("ExecuteSearch", LogLevel::Debug)
                    .first()
                    .startsWith(QStringLiteral("attempting search on path. path=") + QString::fromUtf8(tree) +
                                QStringLiteral(" fileSystem=")));
    EXPECT_TRUE(lines("NaiveSearch", LogLevel::Debug)
                    .contains(QStringLiteral("found matches. parent=") + pathOf("").url().toString() +
                              QStringLiteral(" count=3")));
}

TEST_F(SearchEngineTest, TheMatchesOfManyFoldersGoToTheStoreInFewBatches) {
    // A batch per folder costs the store and the window more than the walk when most items match.
    constexpr int folders = 300;
    for (int index = 0; index < folders; ++index) {
        const QByteArray name = "folder-" + QByteArray::number(index);
        folder(name);
        file(name + "/match");
    }
    auto store = storeFor({pathOf("")}, nameContains(QStringLiteral("match")));
    SearchRecorder recorder(store);
    const quint64 identity = search(store, recorder);
    EXPECT_EQ(recorder.found(identity).size(), size_t(folders));
    EXPECT_LT(recorder.batches.size(), size_t(folders / 10));
}

TEST_F(SearchEngineTest, TheRootIsNeverAMatchAndEveryItemIsFoundOnce) {
    // A root named like the query, reached twice (as itself and as a folder below another root).
    folder("match-root");
    file("match-root/inner-match");
    auto store = storeFor({pathOf("match-root"), pathOf("")}, nameContains(QStringLiteral("match")));
    SearchRecorder recorder(store);
    const quint64 identity = search(store, recorder);
    QList<QByteArray> found = recorder.foundBelow(tree, identity);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QByteArray>{"match-root", "match-root/inner-match"}));
}

TEST_F(SearchEngineTest, LinksAreFoundButNeverFollowedAndNamesNeedNotBeUtf8) {
    folder("real");
    file("real/target-match");
    link("real", "link-match");
    link(tree, "real/loop-to-top");
    link("nowhere", "broken-match");
    file("caf\xe9-match");
    auto store = storeFor({pathOf("")}, nameContains(QStringLiteral("match")));
    SearchRecorder recorder(store);
    const quint64 identity = search(store, recorder);
    QList<QByteArray> found = recorder.foundBelow(tree, identity);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QByteArray>{"broken-match", "caf\xe9-match", "link-match", "real/target-match"}));
    // A link to a folder is named like the folder it leads to.
    bool linkEndsInSlash = false;
    for (const Path& path : recorder.found(identity)) {
        if (path.url().bytes().endsWith("link-match/"))
            linkEndsInSlash = true;
    }
    EXPECT_TRUE(linkEndsInSlash);
}

TEST_F(SearchEngineTest, PackagesAreEnteredOnlyWithTheirContentsAndMatchEitherWay) {
    folder("Tool.app");
    file("Tool.app/tool-inside");
    for (bool include : {false, true}) {
        SearchDescriptor criteria = nameContains(QStringLiteral("o"));
        criteria.includePackageContents = include;
        auto store = storeFor({pathOf("")}, criteria);
        SearchRecorder recorder(store);
        const quint64 identity = search(store, recorder);
        QList<QByteArray> found = recorder.foundBelow(tree, identity);
        std::sort(found.begin(), found.end());
        const QList<QByteArray> expected =
            include ? QList<QByteArray>{"Tool.app", "Tool.app/tool-inside"} : QList<QByteArray>{"Tool.app"};
        EXPECT_EQ(found, expected);
    }
}

// The Finder information record with the flags, as a folder's own attribute or its AppleDouble sidecar holds it.
QByteArray finderInfoWith(quint16 flags) {
    QByteArray record(32, '\0');
    record[8] = char(flags >> 8);
    record[9] = char(flags & 0xff);
    return record;
}

TEST_F(SearchEngineTest, FinderFlagsOfFoldersAndFilesCountWhetherTheItemOrItsSidecarHoldsThem) {
    // The walk reads a folder's flags through the folder it has opened and knows the sidecars from the whole
    // listing; what it finds must not differ from what the item's own attribute or sidecar says.
    constexpr quint16 bundle = 0x2000, alias = 0x8000, invisible = 0x4000, stationery = 0x0800;
    const auto sidecar = [this](const QByteArray& name, quint16 flags) {
        const QByteArray bytes = appleDoubleBytes(finderInfoWith(flags), {});
        const int descriptor = ::open(at("._" + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(::write(descriptor, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(descriptor);
    };
    const auto ownFlags = [this](const QByteArray& name, quint16 flags) {
        const QByteArray record = finderInfoWith(flags);
        ASSERT_EQ(::setxattr(at(name).constData(), "user.com.apple.FinderInfo", record.constData(), 32, 0), 0);
    };
    for (const char* name :
         {"plain", "Bundle", "SidecarBundle", "Alias", "SidecarAlias", "Invisible", "SidecarInvisible", "Listed"}) {
        folder(name);
        file(QByteArray(name) + "/inside");
    }
    ownFlags("Bundle", bundle);
    sidecar("SidecarBundle", bundle);
    ownFlags("Alias", alias);
    sidecar("SidecarAlias", alias);
    ownFlags("Invisible", invisible);
    sidecar("SidecarInvisible", invisible);
    {
        const int descriptor = ::open(at(".hidden").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(::write(descriptor, "Listed\n", 7), 7);
        ::close(descriptor);
    }
    // Enough pads that some are listed before their sidecars and some after.
    QList<QByteArray> pads;
    for (int index = 0; index < 24; ++index) {
        const QByteArray pad = "pad-" + QByteArray::number(index);
        file(pad);
        if (index % 2)
            sidecar(pad, stationery);
        else
            ownFlags(pad, stationery);
        pads.append(pad);
    }
    file("not-a-pad");
    sidecar("not-a-pad", 0);

    struct Row {
        const char* what;
        SearchDescriptor criteria;
        QList<QByteArray> found;
    };
    SearchDescriptor visibleInside = nameContains(QStringLiteral("inside"));
    visibleInside.invisible = false;
    SearchDescriptor pad;
    pad.type = TypeDescriptor::file(FileKind::stationery, false);
    pad.invisible = false;
    std::sort(pads.begin(), pads.end());
    const std::vector<Row> rows = {
        {"packages and aliases are not entered",
         nameContains(QStringLiteral("inside")),
         {"Invisible/inside", "Listed/inside", "SidecarInvisible/inside", "plain/inside"}},
        {"hidden folders are not entered for visible items", visibleInside, {"plain/inside"}},
        {"stationery from the item or its sidecar", pad, pads},
    };
    for (const Row& row : rows) {
        auto store = storeFor({pathOf("")}, row.criteria);
        SearchRecorder recorder(store);
        QList<QByteArray> found = recorder.foundBelow(tree, search(store, recorder));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, row.found) << row.what;
    }
}

TEST_F(SearchEngineTest, TheVisibilityCriterionDecidesWhatIsListedAndEntered) {
    folder("shown");
    folder(".secret");
    file("shown/.dot-in-shown");
    file("shown/plain-in-shown");
    file(".secret/.dot-in-secret");
    file(".secret/plain-in-secret");
    file(".top-dot");
    struct Row {
        std::optional<bool> invisible;
        QList<QByteArray> found;
    };
    const std::vector<Row> rows = {
        {true, {".secret", ".secret/.dot-in-secret", ".top-dot"}},
        {false, {"shown", "shown/plain-in-shown"}},
        {std::nullopt,
         {".secret", ".secret/.dot-in-secret", ".secret/plain-in-secret", ".top-dot", "shown", "shown/.dot-in-shown",
          "shown/plain-in-shown"}},
    };
    for (const Row& row : rows) {
        SearchDescriptor criteria;
        criteria.invisible = row.invisible;
        auto store = storeFor({pathOf("")}, criteria);
        SearchRecorder recorder(store);
        const quint64 identity = search(store, recorder);
        QList<QByteArray> found = recorder.foundBelow(tree, identity);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, row.found) << (row.invisible ? (*row.invisible ? "invisible" : "visible") : "any");
    }
}

TEST_F(SearchEngineTest, NoFoldersStartAndCompleteAtOnce) {
    auto store = storeFor({}, SearchDescriptor());
    SearchRecorder recorder(store);
    const quint64 identity = search(store, recorder);
    EXPECT_EQ(recorder.starts, std::vector<quint64>{identity});
    EXPECT_TRUE(recorder.batches.empty());
    EXPECT_EQ(recorder.completions, std::vector<quint64>{identity});
}

TEST_F(SearchEngineTest, PseudoAndNetworkMountsBelowARootAreNeverEnteredUnlessChosen) {
    folder("proc-like");
    file("proc-like/under-proc-match");
    folder("remote");
    file("remote/under-remote-match");
    file("here-match");
    ExecuteSearch::setMountTableForTesting([this] {
        QList<Mount> mounts = MountTable::read();
        mounts.append(Mount{at("proc-like"), "proc", 0});
        mounts.append(Mount{at("remote"), "nfs4", 0});
        return mounts;
    });
    auto store = storeFor({pathOf("")}, nameContains(QStringLiteral("match")));
    SearchRecorder recorder(store);
    quint64 identity = search(store, recorder);
    EXPECT_EQ(recorder.foundBelow(tree, identity), QList<QByteArray>{"here-match"});

    auto chosen = storeFor({pathOf("remote")}, nameContains(QStringLiteral("match")));
    SearchRecorder chosenRecorder(chosen);
    identity = search(chosen, chosenRecorder);
    EXPECT_EQ(chosenRecorder.foundBelow(tree, identity), QList<QByteArray>{"remote/under-remote-match"});
}

TEST_F(SearchEngineTest, ABindMountLoopEnds) {
    folder("outer");
    folder("outer/inner");
    file("outer/inner/deep-match");
    file("outer/top-match");
    if (::mount(at("outer").constData(), at("outer/inner").constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "bind mounts are not allowed here";
    auto store = storeFor({pathOf("outer")}, nameContains(QStringLiteral("match")));
    SearchRecorder recorder(store);
    const quint64 identity = search(store, recorder);
    ::umount2(at("outer/inner").constData(), MNT_DETACH);
    // Below the mount the root is seen again, and not walked again.
    EXPECT_EQ(recorder.foundBelow(tree, identity), QList<QByteArray>{"outer/top-match"});
}

TEST_F(SearchEngineTest, AFolderThatIsGoneIsLoggedAndTheSearchCompletes) {
    auto store = storeFor({pathOf("missing"), pathOf("")}, SearchDescriptor());
    file("present");
    SearchRecorder recorder(store);
    const quint64 identity = search(store, recorder);
    EXPECT_EQ(recorder.foundBelow(tree, identity), QList<QByteArray>{"present"});
    const QStringList errors = lines("NaiveSearch", LogLevel::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("failed to get contents of directory. directory=") +
                                     pathOf("missing").url().toString() + QStringLiteral(" error=")));
}

TEST_F(SearchEngineTest, RootsComeFromTheLocationAndTheLogNamesTheirFileSystem) {
    const std::vector<Path> chosen{pathOf(""), pathOf("missing")};
    EXPECT_EQ(ExecuteSearch::roots(SearchLocation::other(chosen, {pathOf("x")})), chosen);
    EXPECT_EQ(ExecuteSearch::roots(SearchLocation::root()), std::vector<Path>{FileSystems::rootVolume().mountLocation});
    const std::vector<Path> home = ExecuteSearch::roots(SearchLocation::home());
    ASSERT_EQ(home.size(), 1u);
    EXPECT_EQ(home[0].url(), FileUrl::fromPath(TestEnvironment::home()));
    bool startUpVolumeIsLocal = false;
    for (const Path& root : ExecuteSearch::roots(SearchLocation::local()))
        startUpVolumeIsLocal = startUpVolumeIsLocal || root.url().bytes() == "/";
    EXPECT_TRUE(startUpVolumeIsLocal);

    const QList<Mount> mounts{
        {"/", "ext4", 1}, {"/data", "xfs", 2}, {"/data/deep", QByteArray("btr\0fs", 6), 3}, {"/odd", "f\xc3\xa9s", 4}};
    EXPECT_EQ(ExecuteSearch::fileSystemType(mounts, "/home/user"), "ext4");
    EXPECT_EQ(ExecuteSearch::fileSystemType(mounts, "/data"), "xfs");
    EXPECT_EQ(ExecuteSearch::fileSystemType(mounts, "/database"), "ext4");
    EXPECT_EQ(ExecuteSearch::fileSystemType(mounts, "/data/deep/x"), "btrfs");
    EXPECT_EQ(ExecuteSearch::fileSystemType(mounts, "/odd"), "unknown");
    EXPECT_EQ(ExecuteSearch::fileSystemType({}, "/anything"), "");
}

TEST_F(SearchEngineTest, AnEntryThatCannotBeExaminedIsPassedOverAlone) {
    folder("kept");
    folder("Bundle.app");
    link("kept", "link");
    const auto store = storeFor({}, SearchDescriptor());
    NaiveSearch walk(pathOf(""), Predicate<SearchItem>::alwaysTrue(), std::make_shared<SearchGroup>(),
                     CancellationToken(), std::make_shared<StoreSearchSink>(store),
                     std::make_shared<SearchBoundary>(QList<Mount>()), 0);
    const int descriptor = ::open(tree.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(descriptor, 0);
    const SearchItem::Folder listing(descriptor, tree);
    // The listing named an entry that is gone by the time its type is asked for.
    EXPECT_FALSE(walk.shouldRecurse(SearchItem(listing, "vanished", DT_UNKNOWN)));
    EXPECT_TRUE(walk.shouldRecurse(SearchItem(listing, "kept", DT_UNKNOWN)));
    EXPECT_TRUE(walk.shouldRecurse(SearchItem(listing, "kept", DT_DIR)));
    EXPECT_FALSE(walk.shouldRecurse(SearchItem(listing, "link", DT_LNK)));
    EXPECT_FALSE(walk.shouldRecurse(SearchItem(listing, "Bundle.app", DT_DIR)));
    ::close(descriptor);
    const QStringList errors = lines("NaiveSearch", LogLevel::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("failed to evaluate item for recursion. defaulting to false. item=") +
                             FileUrl::fromBytesExactly(at("vanished")).toString()));
}

TEST_F(SearchEngineTest, StopTakesEffectInTheMiddleOfALargeFolder) {
    // A test that is slow on every name (as a pattern running into its time limit is) must not hold the walk
    // until the folder's end: the walk looks at its token between entries as well as between folders.
    constexpr int names = 3000;
    for (int index = 0; index < names; ++index)
        file("name-" + QByteArray::number(index));
    for (const char* name : {"A", "B"}) {
        folder(name);
        file(QByteArray(name) + "/inside");
    }
    constexpr int cancelAt = 10;
    const auto store = storeFor({}, SearchDescriptor());
    SearchRecorder recorder(store);
    CancellationToken token;
    auto tested = std::make_shared<std::atomic<int>>(0);
    const Predicate<SearchItem> slowTest([token, tested](const SearchItem&) {
        if (tested->fetch_add(1) + 1 == cancelAt)
            token.cancel();
        return true;
    });
    const auto walk = std::make_shared<NaiveSearch>(pathOf(""), slowTest, std::make_shared<SearchGroup>(), token,
                                                    std::make_shared<StoreSearchSink>(store),
                                                    std::make_shared<SearchBoundary>(QList<Mount>()), 0);
    walk->run(SearchDescriptor());
    EXPECT_GE(tested->load(), cancelAt);
    EXPECT_LE(tested->load(), cancelAt + 256);
    // The ended search's part of a folder reaches nobody.
    EXPECT_TRUE(recorder.batches.empty());
}

// Run in a child that has dropped to the unprivileged user: a root it may not read gives one debug line and no
// batch; a folder below another root that it may not read is passed over and its siblings are still walked; a
// package it may not read and would not enter is found and not reported.
[[noreturn]] void searchUnreadableFoldersAsNobody(const QByteArray& tree) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        std::_Exit(10);
    CapturedLog captured;
    const Path locked(FileSystems::defaultSystem(), FileUrl::fromPathBytes(tree + "/locked"));
    const Path open(FileSystems::defaultSystem(), FileUrl::fromPathBytes(tree + "/open"));
    FindWindowState state;
    state.location = SearchLocation::other({locked, open}, {});
    auto store = FindWindowStore::create(state);
    SearchRecorder recorder(store);
    store->run(ExecuteSearch());
    if (!recorder.waitForCompletions())
        std::_Exit(11);
    // The listing order is the file system's; any order is right.
    QList<QByteArray> found = recorder.foundBelow(tree, recorder.starts.back());
    std::sort(found.begin(), found.end());
    if (found != QList<QByteArray>{"open/Locked.app", "open/a", "open/closed", "open/z"})
        std::_Exit(12);
    const QStringList debug = CapturedLog::messages(QStringLiteral("NaiveSearch"), LogLevel::Debug);
    const QString rootLine =
        QStringLiteral("can't read directory, no permissions. directory=") + locked.url().toString();
    const QString innerLine = QStringLiteral("can't read directory, no permissions. directory=") +
                              FileUrl::fromPathBytes(tree + "/open/closed").toString();
    if (debug.count(rootLine) != 1 || debug.count(innerLine) != 1)
        std::_Exit(13);
    // A package the walk does not enter is not reported, readable or not.
    if (debug.filter(QStringLiteral("Locked.app")).size() != 0)
        std::_Exit(14);
    std::_Exit(0);
}

TEST_F(SearchEngineTest, UnreadableFoldersArePassedOverWithOneLineEach) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to start as root to drop to nobody";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Where nobody can pass, wherever the checkout lies.
    tree = QFile::encodeName(TestEnvironment::makeScratchFolderForOtherUsers(QStringLiteral("search-unreadable")));
    ASSERT_FALSE(tree.isEmpty());
    folder("locked");
    file("locked/never-seen");
    folder("open");
    file("open/a");
    file("open/z");
    folder("open/closed");
    file("open/closed/never-seen");
    folder("open/Locked.app");
    file("open/Locked.app/never-seen");
    ASSERT_EQ(::chmod(at("locked").constData(), 0700), 0);
    ASSERT_EQ(::chmod(at("open/closed").constData(), 0700), 0);
    ASSERT_EQ(::chmod(at("open/Locked.app").constData(), 0700), 0);
    EXPECT_EXIT(searchUnreadableFoldersAsNobody(tree), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tarrowin
