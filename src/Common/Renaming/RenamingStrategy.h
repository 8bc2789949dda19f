#pragma once

#include <QString>

namespace tarrowin {

class Path;

// The outcome of computing a new name: the name, or the reason there is none.
class RenamingResult {
public:
    static RenamingResult success(QString newName) { return RenamingResult(true, std::move(newName)); }
    static RenamingResult failure(QString error) { return RenamingResult(false, std::move(error)); }

    bool succeeded() const { return m_succeeded; }
    // Only for a success.
    const QString& newName() const { return m_text; }
    // Only for a failure.
    const QString& error() const { return m_text; }

private:
    RenamingResult(bool succeeded, QString text) : m_succeeded(succeeded), m_text(std::move(text)) {}
    bool m_succeeded;
    QString m_text;
};

// A rule that turns an item's current name into the name a rename by rule gives it. Pure text work: it touches no
// file and keeps nothing between calls, so the same name gives the same answer every time, on any thread.
class RenamingStrategy {
public:
    virtual ~RenamingStrategy() = default;

    // The new name for one last path component; it may equal the current one, callers compare.
    virtual RenamingResult apply(const QString& name) const = 0;

    // The new name of an item. Linux names are bytes: one that is not UTF-8 would come back rewritten through
    // replacement characters, so it gets no new name at all.
    RenamingResult applyToItem(const Path& item) const;
};

} // namespace tarrowin
