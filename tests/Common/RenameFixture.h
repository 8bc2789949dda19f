/*
 * Supplies the rename tests with real files in a scratch folder, an application delegate whose
 * reactor tracks the open windows, and a visible parent for sheets. Tests create files and open
 * dialogs, then compare the folder and the reactor's state with what they expect. Windows still
 * open at the end are closed before the fixture's members are destroyed.
 */
#pragma once

#include "Shell/AppDelegate.h"
#include "Helpers/WaitFor.h"
#include "Platform/FileUrl.h"
#include "Common/Renaming/RenamingStrategy.h"
#include "Support/TestEnvironment.h"
#include "Utilities/FileSystems.h"
#include "Utilities/Path.h"
#include "Shell/WindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tarrowin::testing {

// A rule given as a function, for tests of what the dialogs do with any rule.
class FunctionStrategy : public RenamingStrategy {
public:
    using Function = std::function<RenamingResult(const QString&)>;
    explicit FunctionStrategy(Function function) : m_function(std::move(function)) {}
    // Passes the name straight to the function, so a test decides the result for each item,
    // success or not.
    RenamingResult apply(const QString& name) const override { return m_function(name); }

private:
    Function m_function;
};

// Real items in a scratch folder, the application-wide store, and a shown window to run sheets on.
class RenameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("rename"));
        parent.resize(700, 600);
        parent.show();
    }

    void TearDown() override {
        for (const auto& controller : delegate.reactor->currentState().activeWindows) {
            controller->close();
        }
        // Closing may only queue objects for deletion. Handling those requests here destroys them
        // while the delegate and the parent window still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Creates the file or overwrites an existing one. Empty content is replaced by the file's
    // name, so the file is not left empty.
    Path file(const QString& name, const QByteArray& content = "content") const {
        const QString location = QDir(folder).filePath(name);
        QFile out(location);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content.isEmpty() ? name.toUtf8() : content);
        return Path(FileSystems::defaultSystem(), FileUrl::fromPath(location));
    }

    std::vector<Path> files(const QStringList& names) const {
        std::vector<Path> made;
        for (const QString& name : names) {
            // Each file contains its original name, so after a rename its content still tells
            // which file it was.
            made.push_back(file(name, name.toUtf8()));
        }
        return made;
    }

    // Only builds the path and does not touch the disk, so it can also name a file that is
    // expected after a rename.
    Path pathOf(const QString& name) const {
        return Path(FileSystems::defaultSystem(), FileUrl::fromPath(QDir(folder).filePath(name)));
    }

    // The names in the folder, sorted.
    QStringList namesOnDisk() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    QByteArray contentOf(const QString& name) const {
        QFile in(QDir(folder).filePath(name));
        // A file that cannot be opened and an empty file both give an empty array.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    bool isOpen(const WindowController* controller) const {
        return delegate.reactor->currentState().contains(controller);
    }

    // Declared first and therefore destroyed last, after the parent window and the sheets that are
    // its children.
    AppDelegate delegate;
    QString folder;
    QWidget parent;
};

} // namespace tarrowin::testing
