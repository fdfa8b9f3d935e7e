/*
 * Checks that merging a grid of labelled cells into rectangles loses nothing and stays compact.
 * Each table row hands mergeCells a flat, row-by-row label array, then the test counts how often
 * the returned rectangles cover each cell, so gaps, overlaps and wrong labels show up however the
 * grid was split. The rectangle count is compared separately, since one rectangle per cell would
 * pass the coverage check too.
 */
#include <gtest/gtest.h>

#include "game/city/RectMerge.h"

namespace siren {
namespace {

struct MergeCase {
    const char* name;
    int rows, cols;
    std::vector<int> labels;
    size_t expectedRects;
};

class MergeCells : public ::testing::TestWithParam<MergeCase> {};

// The rectangles cover exactly the labelled cells, once each, with the cells' own label.
TEST_P(MergeCells, CoverEveryLabelledCellOnce) {
    const MergeCase& mc = GetParam();
    std::vector<int> covered(mc.labels.size(), 0);
    auto rects = mergeCells(mc.rows, mc.cols, mc.labels);
    for (const CellRect& r : rects)
        for (int i = 0; i < r.rows; ++i)
            for (int k = 0; k < r.cols; ++k) {
                size_t idx = static_cast<size_t>((r.row + i) * mc.cols + r.col + k);
                // Stops the test before an index past the grid reads labels or writes covered out
                // of bounds.
                ASSERT_LT(idx, mc.labels.size());
                EXPECT_EQ(mc.labels[idx], r.label);
                ++covered[idx];
            }
    // A negative label marks a hole, which no rectangle may touch.
    for (size_t i = 0; i < covered.size(); ++i) EXPECT_EQ(covered[i], mc.labels[i] < 0 ? 0 : 1) << "cell " << i;
    EXPECT_EQ(rects.size(), mc.expectedRects);
}

INSTANTIATE_TEST_SUITE_P(Table, MergeCells,
                         ::testing::Values(MergeCase{"uniform", 2, 3, {1, 1, 1, 1, 1, 1}, 1},
                                           MergeCase{"holes", 2, 3, {1, -1, 1, 1, 1, 1}, 3},
                                           MergeCase{"stripes", 3, 2, {1, 1, 2, 2, 1, 1}, 3},
                                           MergeCase{"lShape", 2, 2, {5, 5, 5, -1}, 2},
                                           MergeCase{"empty", 1, 3, {-1, -1, -1}, 0},
                                           MergeCase{"columns", 2, 2, {1, 2, 1, 2}, 2}),
                         [](const auto& c) { return std::string(c.param.name); });

} // namespace
} // namespace siren
