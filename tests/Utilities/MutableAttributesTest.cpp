/*
 * Checks the editable copies made from attribute views. A copy first answers like the view it was
 * built from and reports no changes; any of the setters tried here marks it as changed, whether or
 * not the value differs. Copying such an object separates the two, so later edits to one don't
 * reach the other.
 */
#include "Utilities/ItemFixture.h"
#include "Utilities/MutableAppleAttributes.h"
#include "Utilities/MutableBasicAttributes.h"

#include <gtest/gtest.h>

using namespace tarrowin;
using MutableAttributesTest = tarrowin::testing::ItemFixture;

TEST_F(MutableAttributesTest, ACopyAnswersAsItsViewAndStartsWithoutChanges) {
    write("file", "abc");
    // The flag 0x0010 in this record is what makes isExtensionHidden() true below.
    setAttribute("file", "user.com.apple.FinderInfo", finderRecord("TEXT", "ttxt", 0x0010));
    const auto basic = system.basicAttributes(path("file"));
    const MutableBasicAttributes copy(*basic);
    EXPECT_FALSE(copy.hasChanges());
    EXPECT_EQ(copy.creationDate(), basic->creationDate());
    EXPECT_EQ(copy.lastModifiedDate(), basic->lastModifiedDate());
    EXPECT_EQ(copy.lastAccessedDate(), basic->lastAccessedDate());
    EXPECT_EQ(copy.isRegularFile(), true);
    EXPECT_EQ(copy.isExtensionHidden(), true);
    EXPECT_EQ(copy.totalSize(), basic->totalSize());
    // Asked again after the getters, since reading must not count as a change.
    EXPECT_FALSE(copy.hasChanges());

    const MutableAppleAttributes finder(*system.finderAttributes(path("file")));
    EXPECT_FALSE(finder.hasChanges());
    EXPECT_EQ(finder.typeCode(), QStringLiteral("TEXT"));
    EXPECT_FALSE(finder.comments().has_value());
    EXPECT_FALSE(finder.lastBackupDate().has_value());
    // The record was written to the item and supplies the type code above, yet it isn't reported
    // as an extended attribute of its own.
    EXPECT_FALSE(finder.hasExtendedAttribute(QStringLiteral("com.apple.FinderInfo")));
}

TEST_F(MutableAttributesTest, EveryAssignmentSetsTheChangeFlagEvenWithTheSameValue) {
    write("file", "");
    const auto basic = system.basicAttributes(path("file"));
    const auto finder = system.finderAttributes(path("file"));
    const std::function<void(MutableBasicAttributes&)> basicSetters[] = {
        [](MutableBasicAttributes& c) { c.setInvisible(c.isInvisible()); },
        [](MutableBasicAttributes& c) {
            // The second call certainly assigns the value already held, whatever date the file had
            // at first.
            c.setCreationDate(std::nullopt);
            c.setCreationDate(std::nullopt);
        },
        [](MutableBasicAttributes& c) { c.setLastModifiedDate(c.lastModifiedDate()); },
        [](MutableBasicAttributes& c) { c.setExtensionHidden(false); },
    };
    for (const auto& set : basicSetters) {
        // A fresh copy for each setter, because a flag set by an earlier one would hide a setter
        // that fails to raise it.
        MutableBasicAttributes copy(*basic);
        set(copy);
        EXPECT_TRUE(copy.hasChanges());
    }
    const FinderTag tag(QStringLiteral("Work"));
    // The second round repeats each call on the same copy, so inserting a tag that is already
    // there, for one, must leave the flag set rather than toggle it.
    const std::function<void(MutableAppleAttributes&)> finderSetters[] = {
        [&](MutableAppleAttributes& c) { c.insertTag(tag); },
        [](MutableAppleAttributes& c) { c.setComments(std::nullopt); },
        [](MutableAppleAttributes& c) { c.setLocked(c.isLocked()); },
        [](MutableAppleAttributes& c) { c.setStationary(false); },
    };
    for (const auto& set : finderSetters) {
        MutableAppleAttributes copy(*finder);
        set(copy);
        EXPECT_TRUE(copy.hasChanges());
        set(copy);
        EXPECT_TRUE(copy.hasChanges());
    }
}

TEST_F(MutableAttributesTest, CopiesAreIndependentValues) {
    // The file has no Finder record, so both copies start without a type code.
    write("file", "12345");
    MutableAppleAttributes first(*system.finderAttributes(path("file")));
    // Taken before the edit: the new code must show in the first copy only, and the change flag
    // must not carry over either.
    const MutableAppleAttributes second = first;
    first.setTypeCode(QStringLiteral("ABCD"));
    EXPECT_EQ(first.typeCode(), QStringLiteral("ABCD"));
    EXPECT_FALSE(second.typeCode().has_value());
    EXPECT_FALSE(second.hasChanges());
    // Values that the edit didn't touch still agree, so setting one attribute doesn't disturb the
    // rest.
    EXPECT_EQ(first.dataSize(), second.dataSize());
    EXPECT_EQ(first.isAlias(), second.isAlias());
    EXPECT_EQ(first.resourceSize(), second.resourceSize());
}
