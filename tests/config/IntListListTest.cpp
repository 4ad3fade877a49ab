/*
 * Checks IntListList, a list of int lists that can be built from nested vectors, by push_back, or
 * from one flat run of values with the end position of each list. Whichever way is used, the
 * result must compare equal and read the same by index, at() and iteration. Inconsistent ends and
 * positions out of range throw.
 */
#include "config/IntListList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace nomlet {
namespace {

const std::vector<std::vector<int32_t>> kPrizes{{101, 50}, {}, {-1, 300, 7}, {9}};

TEST(IntListListTest, EveryWayOfBuildingHoldsTheSameLists) {
    IntListList pushed;
    for (const auto& list : kPrizes) pushed.push_back(list);
    // Each entry is the end, exclusive, of one list in the flat values: the lists are [0,2),
    // [2,2), [2,5) and [5,6). A repeated end therefore means an empty list.
    const std::vector<uint32_t> ends{2, 2, 5, 6};
    const std::vector<int32_t> values{101, 50, -1, 300, 7, 9};
    for (const IntListList& lists : {IntListList{{101, 50}, {}, {-1, 300, 7}, {9}}, IntListList(kPrizes), pushed,
                                     IntListList(ends, values)}) {
        EXPECT_EQ(lists.ToVectors(), kPrizes);
        EXPECT_EQ(lists, IntListList(kPrizes));
        ASSERT_EQ(lists.size(), 4u);
        EXPECT_TRUE(lists[1].empty());
        EXPECT_EQ(lists.back(), std::vector<int32_t>{9});
        EXPECT_EQ(lists.at(2).at(1), 300);
        size_t seen = 0;
        for (IntListList::List list : lists) EXPECT_EQ(list, kPrizes[seen++]);
        // Without this count a loop that ended early would pass, since the comparison inside it
        // runs only for the lists it reaches.
        EXPECT_EQ(seen, 4u);
    }
}

TEST(IntListListTest, OutOfRangeAndInconsistentInputThrow) {
    const IntListList lists(kPrizes);
    EXPECT_THROW((void)lists.at(4), std::out_of_range);
    // The first list holds two ints, so 2 is one past its end, although the flat values go on
    // behind it.
    EXPECT_THROW((void)lists[0].at(2), std::out_of_range);
    const std::vector<int32_t> values{1, 2, 3};
    // Ends may not go down.
    EXPECT_THROW(IntListList(std::vector<uint32_t>{2, 1}, values), std::invalid_argument);
    // The last end must equal the number of values; here it is 2 for three values.
    EXPECT_THROW(IntListList(std::vector<uint32_t>{1, 2}, values), std::invalid_argument);
    EXPECT_TRUE(IntListList(std::vector<uint32_t>{}, std::vector<int32_t>{}).empty());
}

TEST(IntListListTest, CopiesAreIndependentAndEqualityLooksAtTheLists) {
    IntListList a{{1, 2}, {3}};
    const IntListList copy = a;
    // Changing the original after the copy shows that the two share no storage.
    a.push_back(std::vector<int32_t>{4});
    EXPECT_EQ(copy.ToVectors(), (std::vector<std::vector<int32_t>>{{1, 2}, {3}}));
    EXPECT_NE(a, copy);
    EXPECT_NE((IntListList{{1, 2}, {3}}), (IntListList{{1}, {2, 3}})); // same values, other split
    a.clear();
    EXPECT_TRUE(a.empty());
    // A cleared object must equal a new one, with no trace of its earlier lists.
    EXPECT_EQ(a, IntListList());
}

} // namespace
} // namespace nomlet
