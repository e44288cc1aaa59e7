/*
 * Checks how the external energy pool is shared among constructors that lack energy. Each case
 * sets the pool, places one constructor per requested colour, runs a single step and compares the
 * energy each one received and what is left in the pool.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"
#include "TestCaseName.h"

namespace
{
    struct InflowCase
    {
        char const* name;
        float pool;
        std::vector<uint8_t> requestingColors;  // one constructor per entry, each lacking energy
        // One value for all cells, because a short pool scales every request by the same factor.
        float expectedInflowPerCell;
        double expectedPool;
    };

    class ExternalEnergyTest
        : public ConstructionTestWorld
        , public ::testing::WithParamInterface<InflowCase>
    {};

    constexpr float Unlimited = std::numeric_limits<float>::max();
}

TEST_P(ExternalEnergyTest, poolPaysTheSameShareOfEveryRequest)
{
    auto const& param = GetParam();
    _parameters.externalEnergyAmount.baseValue = param.pool;
    for (auto& inflow : _parameters.externalEnergyInflowForConstructors.baseValue.values) {
        // Every colour gets the same limit, so each cell requests 80 whatever its colour.
        inflow = 80;
    }
    uploadParameters();
    auto genome = createGenome(TestGenome{.genes = {TestGene{.nodes = std::vector<TestNode>(2)}}});
    std::vector<uint64_t> cells;
    // The normal energy is looked up by the cell's own colour, so that no colour starts with a
    // surplus. An empty list places no cell, and only the pool is checked.
    for (size_t i = 0; i < param.requestingColors.size(); ++i) {
        // Usable energy at the normal energy leaves nothing available for a new cell.
        cells.push_back(createConstructorCell(
            genome,
            TestConstructorCell{
                .pos = {10.0f + 10.0f * i, 50},
                .provideEnergy = ProvideEnergy_CellOnly,
                .usableEnergy = _parameters.normalCellEnergy.baseValue.values[param.requestingColors[i]],
                .color = param.requestingColors[i]}));
    }

    runTimesteps(1);

    for (auto cellId : cells) {
        // The reference to a member keeps the whole returned temporary alive until the end of the
        // loop body.
        auto const& constructor = readObject(cellId).typeData.cell.constructor;
        EXPECT_TRUE(constructor.needsExternalEnergy) << param.name;
        EXPECT_FLOAT_EQ(param.expectedInflowPerCell, constructor.reservedEnergy) << param.name << ", cell " << cellId;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(param.expectedPool), static_cast<float>(readExternalEnergy())) << param.name;
}

// Short pool: two requests of 80 make 160, and 100 / 160 = 0.625 gives 50 each. Three requests
// take 240 from 1000 and leave 760.
INSTANTIATE_TEST_SUITE_P(
    Requests,
    ExternalEnergyTest,
    ::testing::Values(
        InflowCase{"pool short of the demand", 100, {0, 0}, 50, 0},
        InflowCase{"pool covering the demand", 1000, {0, 0}, 80, 840},
        InflowCase{"unlimited pool", Unlimited, {0, 0}, 80, Unlimited},
        InflowCase{"no request", 100, {}, 0, 100},
        // Blocks of 8 threads still count and flush all 10 colours.
        InflowCase{"colours beyond the block size", 1000, {8, 9, 9}, 80, 760}),
    TestCaseName::ByName());
