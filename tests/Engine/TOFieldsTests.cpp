#include <cstdint>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Transfer/CellTypeTOFields.cuh"

// The field lists are plain functions on the CPU backend, so they are run directly on the host. A record
// may hold counts that a device field cannot; reading it keeps them in the device field's range.

TEST(TOFieldsTest, creatureCountsOfASensorRecordAreClampedIntoTheCellsSixteenBits)
{
    struct Case
    {
        int32_t count;
        uint16_t expected;
    };
    Case const cases[] = {{-3, 0}, {0, 0}, {12, 12}, {65535, 65535}, {70000, 65535}};
    for (auto const& [count, expected] : cases) {
        DetectCreatureTO to{count, count, 511, 2};
        DetectCreature mode{};
        transferFields(FromTO{}, mode, to);
        EXPECT_EQ(expected, mode.minNumCells) << "count " << count;
        EXPECT_EQ(expected, mode.maxNumCells) << "count " << count;
        EXPECT_EQ(511, mode.restrictToColors);
        EXPECT_EQ(2, mode.restrictToLineage);

        DetectCreatureTO written{};
        transferFields(ToTO{}, mode, written);
        EXPECT_EQ(static_cast<int32_t>(expected), written.minNumCells) << "count " << count;
        EXPECT_EQ(2u, written.restrictToLineage);
    }
}

TEST(TOFieldsTest, negativeCreatureCountsOfAReconnectorRecordAreReadAsNoLimit)
{
    struct Case
    {
        int32_t count;
        uint32_t expected;
    };
    Case const cases[] = {{-5, 0}, {0, 0}, {40, 40}, {100000, 100000}};
    for (auto const& [count, expected] : cases) {
        ReconnectorTO to{};
        to.mode = ReconnectorMode_ReconnectCreature;
        to.modeData.reconnectCreature = {count, count, 7, 1};
        Reconnector reconnector{};
        transferFields(FromTO{}, reconnector, to);
        auto const& mode = reconnector.modeData.reconnectCreature;
        EXPECT_EQ(expected, mode.minNumCells) << "count " << count;
        EXPECT_EQ(expected, mode.maxNumCells) << "count " << count;
        EXPECT_EQ(7, mode.restrictToColors);
        EXPECT_EQ(1u, mode.restrictToLineage);
    }
}
