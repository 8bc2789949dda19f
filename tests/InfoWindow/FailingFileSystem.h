#pragma once

#include "Utilities/DefaultFileSystem.h"

#include <cerrno>

namespace tarrowin::testing {

// The machine's own file system, except that chosen writes fail: a failing write first does its work and
// then reports an error, the worst a writer can do. Later calls of the same writer (the rollback) work
// unless `failRollback` is set.
class FailingFileSystem : public DefaultFileSystem {
public:
    enum class Step { none, basic, finder, move };

    explicit FailingFileSystem(Step failing, bool failRollback = false)
        : m_failing(failing), m_failRollback(failRollback)
    {
    }

    void updateBasicAttributes(const Path& path, const BasicAttributeView& values) override
    {
        DefaultFileSystem::updateBasicAttributes(path, values);
        failIfChosen(Step::basic, m_basicCalls);
    }

    void updateFinderAttributes(const Path& path, const AppleAttributeView& values) override
    {
        DefaultFileSystem::updateFinderAttributes(path, values);
        failIfChosen(Step::finder, m_finderCalls);
    }

    MoveResult move(const Path& from, const Path& to) override
    {
        if (m_failing == Step::move) {
            return MoveResult::failure(FileSystemError(EACCES, QStringLiteral("Permission denied")));
        }
        return DefaultFileSystem::move(from, to);
    }

    int basicCalls() const { return m_basicCalls; }
    int finderCalls() const { return m_finderCalls; }

private:
    void failIfChosen(Step step, int& calls)
    {
        ++calls;
        if (m_failing == step && (calls == 1 || m_failRollback)) {
            throw FileSystemError(EIO, QStringLiteral("Input/output error"));
        }
        if (m_failRollback && m_failing != Step::none && calls > 1) {
            throw FileSystemError(EIO, QStringLiteral("Input/output error"));
        }
    }

    Step m_failing;
    bool m_failRollback;
    int m_basicCalls = 0;
    int m_finderCalls = 0;
};

} // namespace tarrowin::testing
