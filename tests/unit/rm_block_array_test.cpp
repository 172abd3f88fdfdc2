// The engine's block array: appending n copies at once against n push_backs, from every
// place in a block, in small blocks so that the runs cross their ends.
#include "rm/block_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Blocks of four entries.
using Small = rm::BlockArray<int, 2>;

std::vector<int> entries(const Small& array) {
    std::vector<int> all;
    array.forEachRun(
        [&all](const int* first, std::size_t n) { all.insert(all.end(), first, first + n); });
    return all;
}

TEST(BlockArray, AppendGivesWhatPushBacksGive) {
    for (std::size_t before = 0; before <= 9; ++before)
        for (std::size_t n = 0; n <= 13; ++n) {
            Small appended;
            Small pushed;
            std::vector<int> expected;
            for (std::size_t k = 0; k < before; ++k) {
                appended.push_back(static_cast<int>(k));
                pushed.push_back(static_cast<int>(k));
                expected.push_back(static_cast<int>(k));
            }
            appended.append(n, -7);
            for (std::size_t k = 0; k < n; ++k) {
                pushed.push_back(-7);
                expected.push_back(-7);
            }
            // And one more after, where the next push_back must land.
            appended.push_back(99);
            pushed.push_back(99);
            expected.push_back(99);
            ASSERT_EQ(appended.size(), expected.size()) << before << " then " << n;
            EXPECT_EQ(entries(appended), expected) << before << " then " << n;
            EXPECT_EQ(entries(pushed), expected) << before << " then " << n;
            for (std::size_t k = 0; k < expected.size(); ++k)
                ASSERT_EQ(appended[k], expected[k]) << before << " then " << n << ", entry " << k;
        }
}

} // namespace
