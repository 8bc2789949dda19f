#pragma once

#include "Utilities/DefaultFileSystem.h"

#include <cerrno>

namespace tarrowin::testing {

// The machine's own file system, except that a chosen step of an Apply fails: a failing write first does its
// work and then reports an error, the worst a writer can do; a failing move moves nothing. Later calls of a
// writer (the rollback) work, unless `failRollback` is set: then they fail without writing.
class FailingFileSystem : public DefaultFileSystem {
public:
    enum class Step { none, basic, finder, move };

    explicit FailingFileSystem(Step failing, bool failRollback = false)
        : m_failing(failing), m_failRollback(failRollback) {}

    void updateBasicAttributes(const Path& path, const BasicAttributeView& values) override {
        write(Step::basic, m_basicCalls, [&] { DefaultFileSystem::updateBasicAttributes(path, values); });
    }

    void updateFinderAttributes(const Path& path, const AppleAttributeView& values) override {
        write(Step::finder, m_finderCalls, [&] { DefaultFileSystem::updateFinderAttributes(path, values); });
    }

    MoveResult move(const Path& from, const Path& to) override {
        if (m_failing == Step::move) {
            return MoveResult::failure(FileSystemError(EACCES, QStringLiteral("Permission denied")));
        }
        return DefaultFileSystem::move(from, to);
    }

    int basicCalls() const { return m_basicCalls; }
    int finderCalls() const { return m_finderCalls; }

private:
    template <class Write> void write(Step step, int& calls, Write&& work) {
        ++calls;
        // A failing rollback writes nothing.
        if (m_failRollback && calls > 1) {
            throw FileSystemError(EIO, QStringLiteral("Input/output error"));
        }
        work();
        if (m_failing == step && calls == 1) {
            throw FileSystemError(EIO, QStringLiteral("Input/output error"));
        }
    }

    Step m_failing;
    bool m_failRollback;
    int m_basicCalls = 0;
    int m_finderCalls = 0;
};

} // namespace tarrowin::testing
