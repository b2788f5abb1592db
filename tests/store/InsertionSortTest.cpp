/*
 * Checks InsertionSort, which sorts through three callbacks: the size, a compare of two indices
 * that returns negative, zero or positive, and a swap. The test counts every call and requires
 * compare and swap to receive neighbouring indices. It also requires the size to be asked for
 * exactly once. Finally it checks that the keys end up ordered and that equal keys keep their
 * first order, using Tag.
 */
#include "store/InsertionSortUnit.h"

#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Item {
    int Key;
    int Tag;
};

struct SortCase {
    const char* Label;
    std::vector<int> Keys;
    int ExpectedCompares;
    int ExpectedSwaps;
};

void PrintTo(const SortCase& c, std::ostream* os) {
    *os << c.Label;
}

class InsertionSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(InsertionSortTest, SortsStablyByAdjacentSwaps) {
    const SortCase& c = GetParam();
    std::vector<Item> items;
    for (int i = 0; i < int(c.Keys.size()); ++i)
        items.push_back(Item{c.Keys[i], i});
    int sizeCalls = 0;
    int compares = 0;
    int swaps = 0;
    InsertionSort(
        [&]() {
            ++sizeCalls;
            return int(items.size());
        },
        [&](int a, int b) {
            ++compares;
            EXPECT_EQ(b, a + 1);
            // The key difference serves as the compare result. Zero for equal keys must lead to no
            // swap, which is what keeps the sort stable.
            return items[a].Key - items[b].Key;
        },
        [&](int a, int b) {
            ++swaps;
            EXPECT_EQ(b, a + 1);
            std::swap(items[a], items[b]);
        });

    EXPECT_EQ(sizeCalls, 1);
    EXPECT_EQ(compares, c.ExpectedCompares);
    EXPECT_EQ(swaps, c.ExpectedSwaps);
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_LE(items[i - 1].Key, items[i].Key);
        if (items[i - 1].Key == items[i].Key) {
            EXPECT_LT(items[i - 1].Tag, items[i].Tag) << "equal keys changed their order";
        }
    }
}

// The counts trace an insertion that stops at the first neighbour that is not greater. For
// 2,1,2,1,0 the four inserts take 1, 1, 3 and 4 compares and 1, 0, 2 and 4 swaps, giving 9 and 7.
// In Reversed every compare leads to a swap.
INSTANTIATE_TEST_SUITE_P(Cases, InsertionSortTest,
                         ::testing::Values(SortCase{"Empty", {}, 0, 0}, SortCase{"One", {5}, 0, 0},
                                           SortCase{"Sorted", {1, 2, 3, 4, 5}, 4, 0},
                                           SortCase{"SortedWithEquals", {1, 1, 2, 2, 2}, 4, 0},
                                           SortCase{"Reversed", {4, 3, 2, 1}, 6, 6},
                                           SortCase{"EqualsOutOfPlace", {2, 1, 2, 1, 0}, 9, 7}));

} // namespace
