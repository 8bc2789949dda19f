/*
 * Checks the rows for kind, package requirement, visibility and package contents by acting on
 * their boxes and pop-ups and comparing the last event sent with the criteria in the state. The
 * rows differ in one rule: choosing a kind or a visibility switches its criterion on, while
 * choosing a package requirement leaves its box as it was. In the state a criterion that is off is
 * an empty optional, which is not the same as one that holds false.
 */
#include "FindWindow/RowControllers/ItemTypeRow.h"
#include "FindWindow/RowControllers/PackageAndVisibilityRow.h"
#include "FindWindowFixture.h"
#include "Shell/WindowEvents.h"

#include <QCheckBox>

namespace tarrowin::testing {
namespace {

class KindPackageAndVisibilityRowsTest : public FindWindowFixture {
protected:
    QCheckBox* box(const char* name) { return child<QCheckBox>(name); }
    QComboBox* popup(const char* name) { return child<QComboBox>(name); }
    // Gives -1 for a title that isn't there, and the titles come only after loading, so a test has
    // to wait for the ten entries before it calls this.
    int indexOf(const QString& title) { return popup("itemTypePopup")->findText(title); }

    // Separators count as entries and read as empty strings, so they keep their places in the list
    // and in the indexes.
    QStringList kindTitles() {
        QStringList titles;
        QComboBox* kinds = popup("itemTypePopup");
        for (int index = 0; index < kinds->count(); ++index) {
            titles.append(kinds->itemText(index));
        }
        return titles;
    }
};

TEST_F(KindPackageAndVisibilityRowsTest, TheKindPopUpOffersTheTenEntriesOncePerLoad) {
    const QStringList expected{QStringLiteral("Is a file"),
                               QStringLiteral("Is a folder"),
                               QString(),
                               QStringLiteral("Is stationery"),
                               QStringLiteral("Is an alias"),
                               QStringLiteral("Is a symbolic link"),
                               QString(),
                               QStringLiteral("Is not stationery"),
                               QStringLiteral("Is not an alias"),
                               QStringLiteral("Is not a symbolic link")};
    ASSERT_TRUE(waitFor([this] { return popup("itemTypePopup")->count() == 10; }));
    EXPECT_EQ(kindTitles(), expected);
    // A second load must refill the pop-up and not append to it, which would leave twenty entries.
    controller->core()->send(WindowEvents::Loaded());
    letEventsRun(50);
    EXPECT_EQ(kindTitles(), expected);
    // No kind is selected at first, so the pop-up doesn't suggest a criterion that isn't set.
    EXPECT_EQ(popup("itemTypePopup")->currentIndex(), -1);
    // Nothing is sent until the user chooses.
    EXPECT_FALSE(state().criteria.type);
}

TEST_F(KindPackageAndVisibilityRowsTest, ChoosingAKindSwitchesTheCriterionOn) {
    ASSERT_TRUE(waitFor([this] { return popup("itemTypePopup")->count() == 10; }));
    // The last pair matters beyond the loop: its kind is the one that the box must bring back
    // afterwards.
    const std::vector<std::pair<QString, TypeDescriptor>> kinds{
        {QStringLiteral("Is not an alias"), TypeDescriptor::file(FileKind::alias, true)},
        {QStringLiteral("Is a folder"), TypeDescriptor::directory()},
        {QStringLiteral("Is a file"), TypeDescriptor::file(FileKind::normal, false)},
        {QStringLiteral("Is stationery"), TypeDescriptor::file(FileKind::stationery, false)},
        {QStringLiteral("Is a symbolic link"), TypeDescriptor::file(FileKind::symlink, false)},
        {QStringLiteral("Is not a symbolic link"), TypeDescriptor::file(FileKind::symlink, true)},
    };
    for (const auto& [title, kind] : kinds) {
        // Switched off before each choice, so that the box being on afterwards is the work of the
        // choice and not left from the previous round.
        box("itemTypeEnabledCheckbox")->setChecked(false);
        choose(popup("itemTypePopup"), indexOf(title));
        const auto* sent = recorder.last<FileKindCriterionUpdate>();
        ASSERT_NE(sent, nullptr);
        EXPECT_TRUE(sent->enabled) << title.toStdString();
        EXPECT_EQ(sent->predicate, kind) << title.toStdString();
        EXPECT_TRUE(box("itemTypeEnabledCheckbox")->isChecked());
        EXPECT_EQ(state().criteria.type, kind);
    }
    // Switching off empties the criterion but keeps the choice in the pop-up, so switching on
    // again restores "Is not a symbolic link" without a new choice.
    click(box("itemTypeEnabledCheckbox"));
    EXPECT_FALSE(recorder.last<FileKindCriterionUpdate>()->enabled);
    EXPECT_FALSE(state().criteria.type);
    click(box("itemTypeEnabledCheckbox"));
    EXPECT_EQ(state().criteria.type, TypeDescriptor::file(FileKind::symlink, true));

    // A separator is no kind.
    recorder.clear();
    // Index 2 is the separator between "Is a folder" and "Is stationery". Setting it from code is
    // possible, so the row itself has to ignore it.
    choose(popup("itemTypePopup"), 2);
    EXPECT_EQ(recorder.count<FileKindCriterionUpdate>(), 0U);
}

TEST_F(KindPackageAndVisibilityRowsTest, ThePackageRequirementFollowsItsBoxOnly) {
    // The choice is sent even though the box is off, but marked as not enabled, so the state stays
    // without a requirement.
    choose(popup("packageRequirementPopup"), 1);
    EXPECT_FALSE(recorder.last<PackageRequirementCriterionUpdated>()->enabled);
    EXPECT_FALSE(box("packageRequirementEnabledCheckbox")->isChecked());
    EXPECT_FALSE(state().criteria.isPackage);

    // Entry 0 asks for packages and entry 1 for anything else. Going back to 0 first makes the
    // click on the box give true.
    choose(popup("packageRequirementPopup"), 0);
    click(box("packageRequirementEnabledCheckbox"));
    EXPECT_EQ(state().criteria.isPackage, true);
    choose(popup("packageRequirementPopup"), 1);
    // Compares with a held false, "must not be a package". After the next click the plain
    // EXPECT_FALSE asks instead for no value at all.
    EXPECT_EQ(state().criteria.isPackage, false);
    EXPECT_TRUE(recorder.last<PackageRequirementCriterionUpdated>()->enabled);
    click(box("packageRequirementEnabledCheckbox"));
    EXPECT_FALSE(state().criteria.isPackage);
}

TEST_F(KindPackageAndVisibilityRowsTest, VisibilityAndPackageContents) {
    // The box is still off here, and the choice alone must switch it on. Entry 1 stands for
    // visible items, so invisible becomes false, and entry 0 makes it true.
    choose(popup("visibilityPopup"), 1);
    const auto* sent = recorder.last<VisibiltyCriterionUpdated>();
    ASSERT_NE(sent, nullptr);
    EXPECT_TRUE(sent->enabled);
    EXPECT_FALSE(sent->invisible);
    EXPECT_TRUE(box("visibilityEnabledCheckbox")->isChecked());
    EXPECT_EQ(state().criteria.invisible, false);
    choose(popup("visibilityPopup"), 0);
    EXPECT_EQ(state().criteria.invisible, true);
    // The choice above has already checked the box, so this click switches the criterion off.
    click(box("visibilityEnabledCheckbox"));
    EXPECT_FALSE(recorder.last<VisibiltyCriterionUpdated>()->enabled);
    EXPECT_FALSE(state().criteria.invisible);

    // This box has no pop-up and its criterion is a plain flag, so on and off are its only two
    // states.
    click(box("packageEnabledCheckbox"));
    EXPECT_TRUE(recorder.last<PackageCriterionUpdated>()->includePackages);
    EXPECT_TRUE(state().criteria.includePackageContents);
    click(box("packageEnabledCheckbox"));
    EXPECT_FALSE(recorder.last<PackageCriterionUpdated>()->includePackages);
    EXPECT_FALSE(state().criteria.includePackageContents);
}

} // namespace
} // namespace tarrowin::testing
