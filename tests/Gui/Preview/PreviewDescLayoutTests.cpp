/*
 * Checks the geometry of creature previews against tables of worked numbers: the world rectangle
 * shown for one creature, which depends on its cell positions, and the division of a screen area
 * among several, which depends only on their count and the area.
 */
#include <gtest/gtest.h>

#include "Gui/Preview/PreviewDescLayout.h"

namespace
{
    PreviewDesc withCells(std::vector<RealVector2D> const& positions)
    {
        PreviewDesc result;
        for (auto const& pos : positions) {
            result.cells.push_back({.pos = pos});
        }
        return result;
    }

    struct ExtentCase
    {
        std::vector<RealVector2D> cells;
        RealVector2D lowerBound;
        RealVector2D upperBound;
    };

    struct SlotCase
    {
        int count;
        int columns;
        int rows;
        ImVec2 slotSize;
        std::vector<ImVec2> slotPositions;
    };
}

TEST(PreviewDescLayoutTest, extentHoldsTheOriginAndTheCellsWithAMarginAndIsAtLeastSixUnits)
{
    // The box around the origin and the cells grows by 1 on each side, then an axis still shorter
    // than 6 is widened about its centre. For the cell (0.5, 0.5), 0 to 0.5 becomes -1 to 1.5 and
    // then -2.75 to 3.25.
    std::vector<ExtentCase> const cases = {
        {{}, {-3, -3}, {3, 3}},
        {{{0, 0}}, {-3, -3}, {3, 3}},
        {{{0.5f, 0.5f}}, {-2.75f, -2.75f}, {3.25f, 3.25f}},
        {{{-10, 1}, {10, 2}}, {-11, -2}, {11, 4}},
        {{{4, 4}, {6, 5}}, {-1, -1}, {7, 6}},
    };
    for (auto const& testCase : cases) {
        auto extent = calcPreviewExtent(withCells(testCase.cells));
        EXPECT_FLOAT_EQ(testCase.lowerBound.x, extent.lowerBound.x);
        EXPECT_FLOAT_EQ(testCase.lowerBound.y, extent.lowerBound.y);
        EXPECT_FLOAT_EQ(testCase.upperBound.x, extent.upperBound.x);
        EXPECT_FLOAT_EQ(testCase.upperBound.y, extent.upperBound.y);
    }
}

TEST(PreviewDescLayoutTest, slotsTakeTheColumnCountWithTheLargestSlotAndCentreAShortLastRow)
{
    // The shorter side of a slot decides. Five slots are 200 x 200 in three columns but 300 x 133
    // in two. Their last row fills 400 of 600 pixels, so it starts 100 pixels further right, at
    // 110.
    std::vector<SlotCase> const cases = {
        {1, 1, 1, {600, 400}, {{10, 20}}},
        // Two and three columns both give 200: the fewer columns win.
        {3, 2, 2, {300, 200}, {{10, 20}, {310, 20}, {160, 220}}},
        {4, 2, 2, {300, 200}, {{10, 20}, {310, 20}, {10, 220}, {310, 220}}},
        {5, 3, 2, {200, 200}, {{10, 20}, {210, 20}, {410, 20}, {110, 220}, {310, 220}}},
    };
    for (auto const& testCase : cases) {
        auto layout = calcPreviewSlotLayout(testCase.count, {10, 20}, {600, 400});
        EXPECT_EQ(testCase.columns, layout.columns) << testCase.count;
        EXPECT_EQ(testCase.rows, layout.rows) << testCase.count;
        EXPECT_FLOAT_EQ(testCase.slotSize.x, layout.slotSize.x);
        EXPECT_FLOAT_EQ(testCase.slotSize.y, layout.slotSize.y);
        ASSERT_EQ(testCase.slotPositions.size(), layout.slotPositions.size());
        for (size_t index = 0; index < layout.slotPositions.size(); ++index) {
            EXPECT_FLOAT_EQ(testCase.slotPositions[index].x, layout.slotPositions[index].x) << testCase.count << " slot " << index;
            EXPECT_FLOAT_EQ(testCase.slotPositions[index].y, layout.slotPositions[index].y) << testCase.count << " slot " << index;
        }
    }
}
