/*
 * Exercises a settings store kept in an INI file: typed values that pass through a JSON codec, and
 * raw bytes, strings and booleans beside them. Tests write through one instance and often read
 * through a second on the same path, which proves that a value reached the file. Reads report
 * anything missing or undecodable as absent, and writes return whether they were stored. The later
 * tests put obstacles at the path, such as a blocking file, an immutable file, a FIFO or odd
 * links, and check permissions and that no call hangs.
 */
#include "Components/Settings.h"
#include "Support/FinishesInTime.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarrowin;
using tarrowin::testing::TestEnvironment;

namespace {

// A record with optional fields, stored through its own keyed encoding.
struct Binding {
    // An empty optional is stored as a missing key, not as a null value.
    std::optional<QString> characters;
    std::optional<int> modifiers;

    bool operator==(const Binding&) const = default;

    // Only the fields that are set are written, so a binding with just modifiers 1 becomes
    // {"modifiers":1}.
    QVariant toSettingValue() const {
        QVariantMap fields;
        if (characters) {
            fields.insert(QStringLiteral("characters"), *characters);
        }
        if (modifiers) {
            fields.insert(QStringLiteral("modifiers"), *modifiers);
        }
        return fields;
    }
    // A missing field stays empty, but a field that is there with the wrong type rejects the whole
    // record: {"modifiers":"four"} gives no Binding at all.
    static std::optional<Binding> fromSettingValue(const QVariant& tree) {
        // toMap() turns other types into an empty map, which would pass as a Binding without
        // fields, so the type is checked first.
        if (tree.typeId() != QMetaType::QVariantMap) {
            return std::nullopt;
        }
        const QVariantMap fields = tree.toMap();
        Binding binding;
        if (fields.contains(QStringLiteral("characters"))) {
            binding.characters = SettingValue<QString>::fromTree(fields.value(QStringLiteral("characters")));
            // The key is known to exist here, so an empty result can only mean that its value did
            // not convert.
            if (!binding.characters) {
                return std::nullopt;
            }
        }
        if (fields.contains(QStringLiteral("modifiers"))) {
            binding.modifiers = SettingValue<int>::fromTree(fields.value(QStringLiteral("modifiers")));
            if (!binding.modifiers) {
                return std::nullopt;
            }
        }
        return binding;
    }
};

// Gives a path without creating the file, so a test starts with nothing stored; to reopen the same
// file, tests use filePath() of the first instance.
QString settingsFile() {
    return QDir(TestEnvironment::makeScratchFolder(QStringLiteral("settings"))).filePath(QStringLiteral("user.ini"));
}

} // namespace

TEST(Settings, TypedValuesRoundTripAndClear) {
    const Settings settings(JsonCodec::shared(), settingsFile());
    const SettingsKey<std::vector<Binding>> bindings(QStringLiteral("dropkeys"));
    // The records cover both fields, either one alone, and characters that JSON or INI treat
    // specially: a non-ASCII letter, a slash and a backslash.
    const std::vector<Binding> stored{
        {QStringLiteral("r"), 4}, {std::nullopt, 1}, {QStringLiteral("é/\\"), std::nullopt}};

    EXPECT_FALSE(settings.get(bindings));
    ASSERT_TRUE(settings.set(bindings, stored));
    EXPECT_EQ(settings.get(bindings), stored);
    EXPECT_EQ(Settings(JsonCodec::shared(), settings.filePath()).get(bindings), stored) << "kept in the file";

    const SettingsKey<QStringList> history(QStringLiteral("find-name-history"));
    // The list is not in alphabetical order, so sorting it on the way would show.
    ASSERT_TRUE(settings.set(history, QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(settings.get(history), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));

    // A lone string covers a value with no list or object around it.
    const SettingsKey<QString> bare(QStringLiteral("bare"));
    ASSERT_TRUE(settings.set(bare, QStringLiteral("text")));
    EXPECT_EQ(settings.get(bare), QStringLiteral("text"));

    ASSERT_TRUE(settings.clear(bindings));
    EXPECT_FALSE(settings.get(bindings));
    EXPECT_TRUE(settings.get(history)) << "other keys stay";
}

TEST(Settings, DataThatDoesNotDecodeReadsAsAbsent) {
    const Settings settings(JsonCodec::shared(), settingsFile());
    // "two values" is no JSON document, yet it would turn into a valid list of strings if a
    // decoder put brackets around the bytes. The first row gives its length because its bytes are
    // not meant as text.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", QByteArray("\xa1\x61x\x01", 4)},
        {"truncated", QByteArray("[\"a\",")},
        {"two values", QByteArray("\"a\",\"b\"")},
        {"another shape", QByteArray("{\"a\":1}")},
        {"a list of another element", QByteArray("[\"a\",2]")},
        {"empty", QByteArray()},
    };
    const SettingsKey<QStringList> key(QStringLiteral("history"));
    for (const auto& entry : cases) {
        // setData stores the bytes without encoding them, so writing succeeds and only the typed
        // read can refuse them.
        ASSERT_TRUE(settings.setData(key.name(), entry.bytes));
        EXPECT_FALSE(settings.get(key)) << entry.name;
    }
    ASSERT_TRUE(settings.setData(QStringLiteral("record"), QByteArray("{\"modifiers\":\"four\"}")));
    EXPECT_FALSE(settings.get(SettingsKey<Binding>(QStringLiteral("record"))));
    // A fraction is refused for an int and not rounded to 2 or 3.
    ASSERT_TRUE(settings.setData(QStringLiteral("count"), QByteArray("2.5")));
    EXPECT_FALSE(settings.get(SettingsKey<int>(QStringLiteral("count"))));
}

TEST(Settings, KeysWithSlashesStayFlatAndApart) {
    const Settings settings(JsonCodec::shared(), settingsFile());
    // The keys are close neighbours: "a/b" and "a%2Fb" would become one if slashes were
    // percent-encoded but the percent sign itself were not.
    const QStringList keys{QStringLiteral("{1}"),   QStringLiteral("{1}/"),   QStringLiteral("{1}\\"),
                           QStringLiteral("{1}//"), QStringLiteral("a/b"),    QStringLiteral("a%2Fb"),
                           QStringLiteral("/a"),    QStringLiteral("a b=c;d")};
    // All values are written before the first is read, so two keys sharing an entry would show as
    // an overwritten value.
    for (const QString& key : keys) {
        ASSERT_TRUE(settings.setString(key, QStringLiteral("value of ") + key));
    }
    for (const QString& key : keys) {
        EXPECT_EQ(settings.string(key), QStringLiteral("value of ") + key) << key.toStdString();
    }
    // QSettings takes a slash in a key as a group separator. No groups and eight child keys show
    // that the names were encoded and none of them merged.
    const QSettings raw(settings.filePath(), QSettings::IniFormat);
    EXPECT_TRUE(raw.childGroups().isEmpty());
    EXPECT_EQ(raw.childKeys().size(), keys.size());
}

TEST(Settings, PlainStringsAndBooleans) {
    const Settings settings(JsonCodec::shared(), settingsFile());
    // A missing boolean reads as false, while a missing string is told apart from an empty one.
    EXPECT_FALSE(settings.boolean(QStringLiteral("debugLogs")));
    EXPECT_FALSE(settings.string(QStringLiteral("startupAction")));

    ASSERT_TRUE(settings.setBoolean(QStringLiteral("debugLogs"), true));
    ASSERT_TRUE(settings.setString(QStringLiteral("startupAction"), QStringLiteral("newList")));
    const Settings reopened(JsonCodec::shared(), settings.filePath());
    EXPECT_TRUE(reopened.boolean(QStringLiteral("debugLogs")));
    EXPECT_EQ(reopened.string(QStringLiteral("startupAction")), QStringLiteral("newList"));

    ASSERT_TRUE(settings.setBoolean(QStringLiteral("debugLogs"), false));
    EXPECT_FALSE(settings.boolean(QStringLiteral("debugLogs")));

    // The length is given because the first byte is zero and would end the literal.
    ASSERT_TRUE(settings.setData(QStringLiteral("dropAction"), QByteArray("\x00\x01", 2)));
    EXPECT_FALSE(settings.string(QStringLiteral("dropAction"))) << "bytes are no text";
    ASSERT_TRUE(settings.remove(QStringLiteral("startupAction")));
    // The second instance was opened before the removal and still sees it, so it does not answer
    // from values read when it was made.
    EXPECT_FALSE(reopened.string(QStringLiteral("startupAction")));
}

TEST(Settings, TheStandardFileLivesInTheConfigFolder) {
    // Pins the parent folder and the ending, and leaves the rest of the name open.
    EXPECT_TRUE(Settings::standardFilePath().startsWith(TestEnvironment::home() + QStringLiteral("/.config/")));
    EXPECT_TRUE(Settings::standardFilePath().endsWith(QStringLiteral(".ini")));
}

TEST(Settings, AWriteThatCannotBeStoredReturnsFalse) {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("settings-blocked"));
    // A regular file stands where the settings folder would have to be, which stops root as well,
    // unlike missing permissions.
    QFile blocker(QDir(folder).filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Settings blocked(JsonCodec::shared(), QDir(folder).filePath(QStringLiteral("config/user.ini")));
    EXPECT_FALSE(blocked.setBoolean(QStringLiteral("debugLogs"), true));
    EXPECT_FALSE(blocked.set(SettingsKey<QStringList>(QStringLiteral("history")), QStringList{QStringLiteral("a")}));
    // QSettings alone can return a value it holds in memory but never saved, so a failed write has
    // to be checked by reading too.
    EXPECT_FALSE(blocked.boolean(QStringLiteral("debugLogs"))) << "nothing pretends to be stored";
    EXPECT_FALSE(blocked.get(SettingsKey<QStringList>(QStringLiteral("history"))));
}

TEST(Settings, AWriteToAnImmutableFileReturnsFalse) {
    const Settings settings(JsonCodec::shared(), settingsFile());
    ASSERT_TRUE(settings.setString(QStringLiteral("startupAction"), QStringLiteral("find")));
    // The immutable flag holds even against root. Where it cannot be set, or chattr is missing,
    // the result is not 0 and the test is skipped.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), settings.filePath()}) != 0) {
        GTEST_SKIP() << "chattr +i needs root on an ext file system";
    }
    // Both results are kept and the flag is taken off before they are checked, so the scratch file
    // can be deleted whatever the outcome.
    const bool stored = settings.setString(QStringLiteral("startupAction"), QStringLiteral("none"));
    const bool removed = settings.remove(QStringLiteral("startupAction"));
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), settings.filePath()});
    EXPECT_FALSE(stored);
    EXPECT_FALSE(removed);
    // A new instance shows that the file still has its first value, "find" and not "none".
    EXPECT_EQ(Settings(JsonCodec::shared(), settings.filePath()).string(QStringLiteral("startupAction")),
              QStringLiteral("find"));
}

namespace {

// Uses lstat, so a link would report its own bits. The mask 07777 includes the set-id and sticky
// bits, so an exact match also rules those out.
unsigned permissionsOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

} // namespace

TEST(Settings, TheFileIsItsOwnersAloneInAFolderOfItsOwn) {
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("settings-private"));
    // The config folder does not exist yet, so the first write has to create it with the right
    // permissions.
    const Settings fresh(JsonCodec::shared(), root + QStringLiteral("/config/tarrowin.ini"));
    ASSERT_TRUE(fresh.setString(QStringLiteral("reportingSecret"), QStringLiteral("0123456789abcdef0123456789abcdef")));
    EXPECT_EQ(permissionsOf(root + QStringLiteral("/config")), 0700u);
    EXPECT_EQ(permissionsOf(fresh.filePath()), 0600u);

    // A file written before, open to everyone, is closed at the next write and keeps its values.
    const QString older = root + QStringLiteral("/older.ini");
    { QSettings(older, QSettings::IniFormat).setValue(QStringLiteral("kept"), QStringLiteral("yes")); }
    // An explicit chmod gives 0644 under any umask.
    ASSERT_EQ(::chmod(QFile::encodeName(older).constData(), 0644), 0);
    const Settings existing(JsonCodec::shared(), older);
    // Writes a different key, so "kept" survives only if the rewrite carries over what the file
    // already had.
    ASSERT_TRUE(existing.setBoolean(QStringLiteral("debugLogs"), true));
    EXPECT_EQ(permissionsOf(older), 0600u);
    EXPECT_EQ(existing.string(QStringLiteral("kept")), QStringLiteral("yes"));
}

TEST(Settings, AFileThatIsNoRegularFileIsReadAsAbsentWithoutWaitingAndNeverWritten) {
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("settings-planted"));
    const QByteArray fifo = QFile::encodeName(root + QStringLiteral("/fifo.ini"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.constData(), QFile::encodeName(root + QStringLiteral("/to-fifo.ini")).constData()), 0);
    // This device never reaches an end, so reading it as a whole file would not finish.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(root + QStringLiteral("/to-zero.ini")).constData()), 0);
    // A relative target is resolved from the link's own folder, so a write through this link would
    // create missing.ini in root.
    ASSERT_EQ(::symlink("missing.ini", QFile::encodeName(root + QStringLiteral("/dangling.ini")).constData()), 0);
    for (const char* name : {"fifo.ini", "to-fifo.ini", "to-zero.ini", "dangling.ini"}) {
        SCOPED_TRACE(name);
        const Settings planted(JsonCodec::shared(), root + QLatin1Char('/') + QLatin1String(name));
        // Both start with the values a correct run must replace, so a call that never ran cannot
        // pass.
        std::optional<QString> read = QStringLiteral("unread");
        bool stored = true;
        const bool done = tarrowin::testing::finishesInTime([planted, &read, &stored] {
            read = planted.string(QStringLiteral("startupAction"));
            stored = planted.setString(QStringLiteral("startupAction"), QStringLiteral("find"));
        });
        // Opening the FIFO for reading and writing needs no partner and gives a waiting reader its
        // writer; closing it again lets that reader reach the end.
        if (!done) {
            // Lets the blocked reader go before the test ends.
            ::close(::open(fifo.constData(), O_RDWR | O_NONBLOCK));
        }
        ASSERT_TRUE(done);
        EXPECT_EQ(read, std::nullopt);
        EXPECT_FALSE(stored);
    }
    // Checked after the loop, as both the direct path and the link could have replaced the FIFO.
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "nothing was written over it";
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/missing.ini")));
}
