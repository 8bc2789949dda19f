/*
 * Checks that distinct keeps the first of equal values in their original order, down to an empty
 * list and a list of one repeated value.
 */
#include "Utilities/Distinct.h"

#include <QString>
#include <gtest/gtest.h>

namespace tarrowin {
namespace {

TEST(DistinctTest, KeepsTheFirstOccurrenceOfEachValueInOrder) {
    EXPECT_EQ(distinct(QList<QString>{"a", "b", "a", "c", "b"}), (QList<QString>{"a", "b", "c"}));
    EXPECT_EQ(distinct(QList<QString>{}), QList<QString>{});
    EXPECT_EQ(distinct(QList<int>{3, 3, 3}), QList<int>{3});
}

} // namespace
} // namespace tarrowin
