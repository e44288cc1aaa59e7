/*
 * Tests how a spawning point places a seed that grows a creature, and how a collecting point takes
 * up genomes of creatures in the world. The growth tests fill the external energy pool, add a
 * point, run time steps and inspect the resulting objects. The uptake tests call takeUpGenomes
 * directly, without a time step, and read the point's genome list back. Each test adds one point
 * per world, so index 0 refers to it throughout.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"

namespace
{
    // Differs from the lineages given to the other creatures here, 42 and 1 to 5, so it identifies
    // what came from the point.
    constexpr uint32_t PointLineage = 7;

    class SpawningPointTest : public ConstructionTestWorld
    {
    protected:
        Genome* createGenomeOfColor(uint32_t color, int numNodes = 3)
        {
            std::vector<TestNode> nodes(numNodes);
            for (auto& node : nodes) {
                node.color = color;
            }
            return createGenome(TestGenome{.genes = {TestGene{.nodes = nodes}}});
        }

        std::vector<Object> readLiveSeeds()
        {
            std::vector<Object> result;
            for (auto const& object : readObjects()) {
                auto const& cell = object.typeData.cell;
                // The constructor data is looked at only if the cell has one. Seeds already marked
                // as dying are left out, since they may still be among the objects.
                if (cell.hasConstructor && cell.constructor.spawningPointIndex == 0 && cell.cellState != CellState_InstantDying) {
                    result.push_back(object);
                }
            }
            return result;
        }
    };
}

TEST_F(SpawningPointTest, seedIsPlacedAtThePointAndGrowsItsCreatureFromTheExternalPool)
{
    // A pool of about 3.4e38 cannot run dry, so energy supply does not limit the growth.
    _parameters.externalEnergyAmount.baseValue = std::numeric_limits<float>::max();
    uploadParameters();
    auto pointGenome = createGenomeOfColor(5);
    addSpawningPoint(TestSpawningPoint{.pos = {40, 60}, .separation = true, .interval = 1}, {pointGenome}, PointLineage);

    runTimesteps(1);
    auto seeds = readLiveSeeds();
    ASSERT_EQ(1u, seeds.size());
    auto const& seed = seeds.front();
    EXPECT_TRUE(seed.isStatic());
    EXPECT_TRUE(seed.typeData.cell.headCell);
    EXPECT_EQ(5, seed.color);
    EXPECT_FLOAT_EQ(40, seed.pos.x);
    EXPECT_FLOAT_EQ(60, seed.pos.y);
    auto seedCreature = readCreature(seed.typeData.cell.creature);
    // Counting as mutated from the start keeps the constructor from mutating the genome before the
    // first offspring.
    EXPECT_EQ(MutationState_Mutated, seedCreature.mutationState) << "spawned creatures grow from the unmutated genome";
    EXPECT_EQ(PointLineage, seedCreature.lineageId);
    EXPECT_NE(pointGenome, seedCreature.genome) << "the seed builds from a copy";

    // 300.3 energy for 3 cells arrives in requests of 50, one per cell-function step, then 3 cells are built.
    runTimesteps(6 * 12);
    // Seven requests are needed, as 6 x 50 = 300 falls short of 300.3, which leaves five of the
    // twelve rounds for building the three cells. The seed is excluded from the count by being
    // static.
    int numGrownCells = 0;
    for (auto const& object : readObjects()) {
        auto const& cell = object.typeData.cell;
        if (!object.isStatic() && cell.creature != seed.typeData.cell.creature && readCreature(cell.creature).lineageId == PointLineage) {
            ++numGrownCells;
        }
    }
    EXPECT_EQ(3, numGrownCells);
    EXPECT_LE(readLiveSeeds().size(), 1u) << "a point keeps at most one seed";
    EXPECT_EQ(static_cast<double>(std::numeric_limits<float>::max()), readExternalEnergy());
}

TEST_F(SpawningPointTest, collectingPointTakesUpGenomesOfMatchingCreatures)
{
    struct Case
    {
        char const* name;
        uint32_t mode;
        uint16_t restrictToColors;
        bool takesUp;
    };
    // The colours form a bit mask with one bit per colour: 1 << 2 admits the creature's colour 2,
    // 1 << 3 does not. The mask 0x3ff covers colours 0 to 9, so in the last case only the mode
    // prevents the uptake.
    for (auto [name, mode, restrictToColors, takesUp] : {
             Case{"matching colours", SpawningPointMode_Collecting, 1u << 2, true},
             Case{"other colours only", SpawningPointMode_Collecting, 1u << 3, false},
             Case{"fixed mode", SpawningPointMode_Fixed, 0x3ff, false},
         }) {
        // Each case needs an empty world. Tearing down first keeps the calls paired with the SetUp
        // before the test and the TearDown after it.
        TearDown();
        SetUp();
        auto creatureGenome = createGenomeOfColor(2);
        createConstructorCell(creatureGenome, TestConstructorCell{.lineageId = 42});
        auto first = createGenomeOfColor(1);
        auto second = createGenomeOfColor(1);
        auto third = createGenomeOfColor(1);
        // The list is already full with three entries, so an uptake has to drop one: first,
        // second, third becomes second, third, copy.
        addSpawningPoint(TestSpawningPoint{.mode = mode, .restrictToColors = restrictToColors, .maxNumGenomes = 3}, {first, second, third}, PointLineage);

        takeUpGenomes();

        auto point = readSpawningPoints().at(0);
        ASSERT_EQ(3, point.numGenomes) << name;
        std::vector<SpawningPointGenome> entries(3);
        copyDeviceToHost(entries.data(), point.genomes, sizeof(SpawningPointGenome) * 3);
        if (takesUp) {
            EXPECT_EQ(second, entries[0].genome) << "the oldest entry gives way";
            EXPECT_EQ(third, entries[1].genome);
            EXPECT_EQ(42u, entries[2].lineageId);
            EXPECT_NE(creatureGenome, entries[2].genome) << "the point keeps a copy";
            EXPECT_EQ(3, readGenome(entries[2].genome).genes.at(0).gene.numNodes);
        } else {
            EXPECT_EQ(first, entries[0].genome) << name;
            EXPECT_EQ(third, entries[2].genome) << name;
        }
        // The key must be back at zero in all cases, including those where nothing was taken up.
        EXPECT_EQ(0u, point.uptakeKey) << name;
    }
}

TEST_F(SpawningPointTest, uptakeChoiceDependsOnlyOnTimestepPointAndCreature)
{
    // Five creatures that all qualify, each with its own lineage, so the lineage of an entry tells
    // which creature was chosen.
    for (uint32_t lineage = 1; lineage <= 5; ++lineage) {
        createConstructorCell(createGenomeOfColor(2), TestConstructorCell{.pos = {10.0f * lineage, 10}, .lineageId = lineage});
    }
    addSpawningPoint(TestSpawningPoint{.mode = SpawningPointMode_Collecting, .maxNumGenomes = 10}, {}, PointLineage);

    // No time step passes between the two calls, so the same creature must be chosen twice. With
    // room for ten genomes, both copies stay in the list.
    takeUpGenomes();
    takeUpGenomes();

    auto point = readSpawningPoints().at(0);
    ASSERT_EQ(2, point.numGenomes);
    std::vector<SpawningPointGenome> entries(2);
    copyDeviceToHost(entries.data(), point.genomes, sizeof(SpawningPointGenome) * 2);
    EXPECT_EQ(entries[0].lineageId, entries[1].lineageId);
}

TEST_F(SpawningPointTest, boundSeedStaysTheOnlySeedOfItsPointAndBuildsAnAttachedCreature)
{
    _parameters.externalEnergyAmount.baseValue = std::numeric_limits<float>::max();
    uploadParameters();
    // Without separation the seed remains bound to the point and connected to what it builds.
    addSpawningPoint(TestSpawningPoint{.pos = {30, 30}, .separation = false}, {createGenomeOfColor(4, 6)}, PointLineage);

    runTimesteps(6 * 8 + 1);

    auto seeds = readLiveSeeds();
    ASSERT_EQ(1u, seeds.size());
    auto const& seed = seeds.front();
    EXPECT_TRUE(seed.typeData.cell.constructor.isBoundToSpawningPoint());
    EXPECT_EQ(1, seed.numConnections) << "the growing creature stays attached";
    int numBuiltCells = 0;
    for (auto const& object : readObjects()) {
        // The seed is static, so every other object counts as a built cell.
        numBuiltCells += object.isStatic() ? 0 : 1;
    }
    EXPECT_GE(numBuiltCells, 2) << "the external pool pays every cell";
}
