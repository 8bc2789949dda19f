/*
 * Checks which folders stand for each place on Linux, and in which order. One parameterized test
 * compares the full list for each place, with "~" replaced by the test environment's home folder.
 * A separate test changes XDG_CONFIG_HOME, which the whole process shares, and sets it again
 * before checking anything.
 */
#include "Platform/StandardFolders.h"

#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarrowin {
namespace {

using Place = StandardFolders::Place;

struct PlaceCase {
    const char* name;
    // The order counts, since whole lists are compared: where a place has folders in the user's
    // home, they come before those of the system.
    Place place;
    // "~" stands for the isolated home folder.
    QStringList expected;
};

class StandardFoldersTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(StandardFoldersTest, EachPlaceMapsToItsLinuxFolders) {
    QStringList expected;
    for (const QString& folder : GetParam().expected) {
        // The replacement works on a copy, because the parameter is const and shared. With home at
        // /tmp/h, "~/.cache" becomes "/tmp/h/.cache", while "/var/cache" stays as it is.
        expected.append(QString(folder).replace(QLatin1Char('~'), testing::TestEnvironment::home()));
    }
    EXPECT_EQ(StandardFolders::candidates(GetParam().place), expected);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Places, StandardFoldersTest,
    ::testing::Values(PlaceCase{"applicationData", Place::ApplicationData, {"~/.local/share", "/usr/share"}},
                      PlaceCase{"caches", Place::Caches, {"~/.cache", "/var/cache"}},
                      PlaceCase{"contextualMenuItems",
                                Place::ContextualMenuItems,
                                {"~/.local/share/file-manager/actions", "~/.local/share/nautilus/scripts",
                                 "~/.local/share/nemo/actions", "~/.local/share/nemo/scripts", "~/.config/caja/scripts",
                                 "~/.local/share/kio/servicemenus", "/usr/share/file-manager/actions",
                                 "/usr/share/nemo/actions", "/usr/share/kio/servicemenus"}},
                      PlaceCase{"fonts",
                                Place::Fonts,
                                {"~/.local/share/fonts", "~/.fonts", "/usr/local/share/fonts", "/usr/share/fonts"}},
                      PlaceCase{"library", Place::Library, {"~/.local", "/usr/local", "/usr"}},
                      PlaceCase{"logs", Place::Logs, {"~/.local/state", "/var/log"}},
                      PlaceCase{"preferences", Place::Preferences, {"~/.config", "/etc/xdg"}},
                      PlaceCase{"crashReports", Place::CrashReports, {"/var/crash", "/var/lib/systemd/coredump"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// An absolute value replaces the default and loses its trailing slash, so "/elsewhere/config/"
// gives "/elsewhere/config". A relative value is ignored, as the XDG base directory rules ask, and
// ~/.config is used again. Both lists are taken while their value is set, because candidates reads
// the environment at the time of the call.
TEST(StandardFoldersSessionTest, TheUsersPlacesFollowTheSessionAndIgnoreRelativeValues) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/elsewhere/config/");
    const QStringList moved = StandardFolders::candidates(Place::Preferences);
    qputenv("XDG_CONFIG_HOME", "relative/config");
    const QStringList relative = StandardFolders::candidates(Place::Preferences);
    qputenv("XDG_CONFIG_HOME", saved);

    EXPECT_EQ(moved.first(), QStringLiteral("/elsewhere/config"));
    EXPECT_EQ(relative.first(), testing::TestEnvironment::home() + QStringLiteral("/.config"));
}

} // namespace
} // namespace tarrowin
