#pragma once

#include "FindWindow/ExecuteSearch.h"
#include "FindWindow/FindWindowEvents.h"
#include "FindWindow/FindWindowState.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystems.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrowin::testing {

// What reached a Find window's store during a search, recorded as the store applied it.
class SearchRecorder {
public:
    struct Batch {
        quint64 search;
        std::vector<Path> paths;
    };

    explicit SearchRecorder(const std::shared_ptr<FindWindowStore>& store) {
        m_detach = store->attach([this](const Event& event, const FindWindowState&) {
            const std::lock_guard lock(m_mutex);
            if (const auto* started = eventAs<SearchStarted>(event))
                starts.push_back(started->reference.identity);
            else if (const auto* batch = eventAs<SearchResultsUpdated>(event))
                batches.push_back({batch->search, batch->batch});
            else if (const auto* completed = eventAs<SearchCompleted>(event))
                completions.push_back(completed->search);
            m_changed.notify_all();
        });
    }
    ~SearchRecorder() { m_detach(); }
    SearchRecorder(const SearchRecorder&) = delete;
    SearchRecorder& operator=(const SearchRecorder&) = delete;

    // Waits until `count` searches have completed.
    bool waitForCompletions(size_t count = 1) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return completions.size() >= count; });
    }

    // Every path found by the search, in arrival order.
    std::vector<Path> found(quint64 search) const {
        const std::lock_guard lock(m_mutex);
        std::vector<Path> paths;
        for (const Batch& batch : batches) {
            if (batch.search == search)
                paths.insert(paths.end(), batch.paths.begin(), batch.paths.end());
        }
        return paths;
    }
    // The same as path bytes without the folders' trailing "/", relative to `root`.
    QList<QByteArray> foundBelow(const QByteArray& root, quint64 search) const {
        QList<QByteArray> names;
        for (const Path& path : found(search))
            names.append(path.url().pathBytes().mid(root.size() + 1));
        return names;
    }

    std::vector<quint64> starts;
    std::vector<Batch> batches;
    std::vector<quint64> completions;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_detach;
};

// A scratch tree under the build folder and a Find window store that searches it.
class SearchEngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tree = QFile::encodeName(TestEnvironment::makeScratchFolder(QStringLiteral("search-tree")));
    }
    void TearDown() override { ExecuteSearch::setMountTableForTesting(nullptr); }

    QByteArray at(const QByteArray& name) const { return tree + "/" + name; }
    void file(const QByteArray& name) const {
        const int descriptor = ::open(at(name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0) << name.constData();
        ::close(descriptor);
    }
    void folder(const QByteArray& name) const { ASSERT_EQ(::mkdir(at(name).constData(), 0755), 0) << name.constData(); }
    void link(const QByteArray& target, const QByteArray& name) const {
        ASSERT_EQ(::symlink(target.constData(), at(name).constData()), 0);
    }

    // The entries of a folder in the order the file system lists them.
    QList<QByteArray> listed(const QByteArray& name) const {
        QList<QByteArray> names;
        DIR* directory = ::opendir(at(name).constData());
        while (const dirent* entry = directory ? ::readdir(directory) : nullptr) {
            const QByteArray entryName(entry->d_name);
            if (entryName != "." && entryName != "..")
                names.append(entryName);
        }
        if (directory)
            ::closedir(directory);
        return names;
    }

    Path pathOf(const QByteArray& name) const {
        return Path(FileSystems::defaultSystem(), FileUrl::fromPathBytes(name.isEmpty() ? tree : at(name)));
    }

    static SearchDescriptor nameContains(const QString& value) {
        SearchDescriptor criteria;
        criteria.name = SearchDescriptor::NameCriterion{
            true, NameSearchOption::contains({value}, BooleanOperator::And, false), false};
        return criteria;
    }

    // A store whose next search walks the given folders with the criteria.
    static std::shared_ptr<FindWindowStore> storeFor(std::vector<Path> roots, SearchDescriptor criteria) {
        FindWindowState state;
        state.location = SearchLocation::other(std::move(roots), {});
        state.criteria = std::move(criteria);
        return FindWindowStore::create(state);
    }

    // Runs one search of the folder below the tree and waits for its end; gives its identity.
    quint64 search(const std::shared_ptr<FindWindowStore>& store, SearchRecorder& recorder) const {
        const size_t before = recorder.completions.size();
        store->run(ExecuteSearch());
        EXPECT_TRUE(recorder.waitForCompletions(before + 1));
        return recorder.starts.back();
    }

    QByteArray tree;
};

} // namespace tarrowin::testing
