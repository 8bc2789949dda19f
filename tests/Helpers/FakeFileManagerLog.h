#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace tarrowin::testing {

// The calls the fake file manager recorded, when the test runs on the private session bus that activates it.
class FakeFileManagerLog {
public:
    static bool isAvailable() { return !path().isEmpty(); }
    static QString path() { return qEnvironmentVariable("TARROWIN_FAKE_FILE_MANAGER_LOG"); }

    static void clear() { QFile::remove(path()); }
    static QStringList lines() {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The calls without the start-up lines.
    static QStringList calls() {
        QStringList result;
        for (const QString& line : lines()) {
            if (!line.startsWith(QLatin1String("started "))) {
                result.append(line);
            }
        }
        return result;
    }

    // While refused, the bus cannot start the file manager.
    static void refuseToStart(bool refuse) {
        const QString marker = path() + QStringLiteral(".refuse");
        if (refuse) {
            QFile file(marker);
            file.open(QIODevice::WriteOnly);
        } else {
            QFile::remove(marker);
        }
    }
};

} // namespace tarrowin::testing

// Tests that need the fake file manager run only on its private bus (see tests/CMakeLists.txt).
#define REQUIRE_FAKE_FILE_MANAGER()                                                                                    \
    do {                                                                                                               \
        if (!::tarrowin::testing::FakeFileManagerLog::isAvailable()) {                                                 \
            GTEST_SKIP() << "runs on the private session bus only";                                                    \
        }                                                                                                              \
    } while (false)
