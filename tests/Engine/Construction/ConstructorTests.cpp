/*
 * Tests how a constructor cell builds, pays for and times its cells, and how cells age, change
 * colour and die. Each test creates a genome on the device, places one constructor cell, runs real
 * time steps and reads the objects back, finding the cell by its id. Step counts matter: steps
 * start at 0 and constructors act at multiples of 6, so 6 * k + 1 steps hold k + 1 chances to
 * build.
 */
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"
#include "Data/Description/GeneShape.h"

namespace
{
    // Settings for a constructor that sits in a genome node; the cell a test places itself gets
    // its settings from TestConstructorCell. With one concatenation, the number of cells to build
    // is simply nodes times branches.
    ConstructorGenome buildsGene(uint16_t geneIndex, uint8_t provideEnergy, uint8_t numBranches)
    {
        ConstructorGenome result{};
        result.autoTriggerInterval = 6;
        result.geneIndex = geneIndex;
        result.provideEnergy = provideEnergy;
        result.numBranches = numBranches;
        result.numConcatenations = 1;
        return result;
    }

    class ConstructorTest : public ConstructionTestWorld
    {};
}

// Gene 1 yields 3 nodes * 2 concatenations * 2 branches = 12 cells. At one cell per 6 steps, 84
// steps give 14 chances, so two are left over to show that the constructor stops when it is done.
TEST_F(ConstructorTest, buildsEveryBranchAndConcatenationOfItsGeneIntoItsOwnCreature)
{
    auto genome = createGenome(TestGenome{
        .genes = {
            TestGene{.nodes = std::vector<TestNode>(1)},
            TestGene{.shape = GeneShape_Triangle, .nodes = std::vector<TestNode>(3)},
        }});
    auto builderId = createConstructorCell(genome, TestConstructorCell{.numBranches = 2, .numConcatenations = 2, .geneIndex = 1});
    auto creature = readObject(builderId).typeData.cell.creature;

    runTimesteps(6 * 14);

    std::set<std::tuple<int, int, int>> built;
    for (auto const& object : readObjects()) {
        auto const& cell = object.typeData.cell;
        // The builder is static by default and the cells it builds are not, so this leaves out the
        // builder.
        if (object.isStatic()) {
            continue;
        }
        EXPECT_EQ(creature, cell.creature) << "a constructor of another gene than 0 extends its own creature";
        EXPECT_EQ(CellState_Ready, cell.cellState);
        built.emplace(cell.branchIndex, cell.concatenationIndex, cell.nodeIndex);
    }
    // The set swallows a cell that is built twice; the creature's count of 13 below, the builder
    // plus 12, is what would reveal it.
    EXPECT_EQ(12u, built.size()) << "3 nodes, 2 concatenations, 2 branches, each once";
    for (int branch = 0; branch < 2; ++branch) {
        for (int concatenation = 0; concatenation < 2; ++concatenation) {
            for (int node = 0; node < 3; ++node) {
                EXPECT_TRUE(built.contains({branch, concatenation, node})) << branch << " " << concatenation << " " << node;
            }
        }
    }
    EXPECT_EQ(2, readObject(builderId).numConnections) << "one connection per branch";
    EXPECT_EQ(13u, readCreature(creature).numCells);
}

// The price of the new cell is 1 + 2 * 10 = 21 times the normal energy, so 4 of the initial 25
// stay with the builder.
TEST_F(ConstructorTest, transitiveCellsModePaysTheReserveOfTheCellsTheNewConstructorWillBuild)
{
    auto builderNode = TestNode{.hasConstructor = true, .constructor = buildsGene(2, ProvideEnergy_TransitiveCells, 2)};
    // Cell counts are kept for the genes reachable from the root.
    auto rootNode = TestNode{.hasConstructor = true, .constructor = buildsGene(1, ProvideEnergy_CellOnly, 1)};
    auto genome = createGenome(TestGenome{
        .genes = {
            TestGene{.nodes = {rootNode}},
            TestGene{.nodes = {builderNode}},
            TestGene{.nodes = std::vector<TestNode>(10)},
        }});
    auto normalEnergy = _parameters.normalCellEnergy.baseValue.values[0];
    auto initialEnergy = normalEnergy * 25;
    auto builderId = createConstructorCell(
        genome, TestConstructorCell{.provideEnergy = ProvideEnergy_TransitiveCells, .geneIndex = 1, .usableEnergy = initialEnergy});

    runTimesteps(1);

    auto builder = readObject(builderId);
    EXPECT_FLOAT_EQ(initialEnergy - normalEnergy * 21, builder.typeData.cell.usableEnergy) << "one cell plus 2 branches of 10 cells";
    auto objects = readObjects();
    ASSERT_EQ(2u, objects.size());
    // The order of the objects is not fixed, so the new cell is whichever one does not have the
    // builder's id.
    auto const& newCell = (objects[0].id == builderId ? objects[1] : objects[0]).typeData.cell;
    ASSERT_TRUE(newCell.hasConstructor);
    EXPECT_FLOAT_EQ(normalEnergy * 20, newCell.constructor.reservedEnergy);
    EXPECT_FLOAT_EQ(normalEnergy, newCell.usableEnergy);
}

// The builder keeps its own normal energy, so only half of what a cell costs is available. The 18
// steps contain triggers at 0, 6 and 12, and none of them may spend a part of it.
TEST_F(ConstructorTest, constructorWithoutEnoughEnergyBuildsNothingAndSignalsIt)
{
    auto genome = createGenome(TestGenome{.genes = {TestGene{.nodes = std::vector<TestNode>(2)}}});
    auto normalEnergy = _parameters.normalCellEnergy.baseValue.values[0];
    auto builderId = createConstructorCell(
        genome, TestConstructorCell{.provideEnergy = ProvideEnergy_CellOnly, .usableEnergy = normalEnergy * 1.5f, .mutationState = MutationState_Mutated});

    runTimesteps(6 * 3);

    EXPECT_EQ(1u, readObjects().size());
    auto builder = readObject(builderId);
    EXPECT_FLOAT_EQ(normalEnergy * 1.5f, builder.typeData.cell.usableEnergy);
    EXPECT_EQ(0, builder.typeData.cell.neuralActivity[4]);
}

TEST_F(ConstructorTest, cellWithoutHeadUpdatesDiesAfter200StepsWhileHeadUpdatesAdvanceEvery100Steps)
{
    auto genome = createGenome(TestGenome{});
    auto cellId = createConstructorCell(genome, TestConstructorCell{.usableEnergy = 1000, .isStatic = false});
    auto pointer = findObjectPointer(cellId);
    auto object = readObject(cellId);
    object.typeData.cell.headCell = false;
    // This writes back the whole object, so no time step may run between the read and this write,
    // or its changes would be lost.
    writeDeviceValue(pointer, object);

    // Steps 0 to 199 bring lastUpdate to 200, which is still tolerated; step 200 is the one that
    // kills the cell.
    runTimesteps(200);
    EXPECT_NE(CellState_Dying, readObject(cellId).typeData.cell.cellState);
    EXPECT_EQ(200, readObject(cellId).typeData.cell.lastUpdate);
    runTimesteps(1);
    EXPECT_EQ(CellState_Dying, readObject(cellId).typeData.cell.cellState);
    EXPECT_EQ(3u, readCreature(object.typeData.cell.creature).headUpdateId) << "time steps 0, 100 and 200";
}

TEST_F(ConstructorTest, staticCellNeitherAgesNorLeavesTheReadyState)
{
    auto cellId = createConstructorCell(createGenome(TestGenome{}), TestConstructorCell{});
    auto pointer = findObjectPointer(cellId);
    auto object = readObject(cellId);
    // Start from a state other than ready, as the check below would otherwise pass without any
    // transition.
    object.typeData.cell.cellState = CellState_UnderConstruction;
    writeDeviceValue(pointer, object);

    runTimesteps(3);

    auto result = readObject(cellId);
    EXPECT_EQ(CellState_Ready, result.typeData.cell.cellState);
    EXPECT_EQ(0u, result.typeData.cell.age);
}

TEST_F(ConstructorTest, autoTriggerIntervalIsAtLeastTheCellFunctionPeriod)
{
    struct Case
    {
        uint32_t autoTriggerInterval;
        size_t expectedCells;
    };
    // Four cell-function steps: an interval below 6 triggers in each, an interval of 12 in every other one.
    for (auto [interval, expectedCells] : {Case{3, 4}, Case{6, 4}, Case{12, 2}}) {
        // Gives each case a fresh world. The first TearDown matches the SetUp that ran before the
        // test body, and the last SetUp is matched by the TearDown after it.
        TearDown();
        SetUp();
        // Eight nodes exceed the four cells that can be built, so the gene never runs out.
        auto genome = createGenome(TestGenome{.genes = {TestGene{.nodes = std::vector<TestNode>(8)}}});
        createConstructorCell(genome, TestConstructorCell{.autoTriggerInterval = interval, .mutationState = MutationState_Mutated});
        // 19 steps contain the cell-function steps 0, 6, 12 and 18; an interval of 12 triggers at
        // 0 and 12 only.
        runTimesteps(6 * 3 + 1);
        EXPECT_EQ(expectedCells + 1, readObjects().size()) << "interval " << interval;
    }
}

TEST_F(ConstructorTest, colorTransitionRuleRecoloursAgedCells)
{
    _parameters.colorTransitionRulesToggle.value = true;
    // Entry 0 applies to colour 0, the default of the test cell: past an age of 5 it turns to
    // colour 3.
    _parameters.colorTransitionRules.baseValue.values[0] = ColorTransitionRule{5, 3};
    uploadParameters();
    auto cellId = createConstructorCell(createGenome(TestGenome{}), TestConstructorCell{.usableEnergy = 1000, .isStatic = false});

    // After five steps the age has reached the limit but the colour still holds; the sixth step
    // recolours the cell and restarts its age at 0.
    runTimesteps(5);
    EXPECT_EQ(0, readObject(cellId).color);
    EXPECT_EQ(5u, readObject(cellId).typeData.cell.age);
    runTimesteps(1);
    EXPECT_EQ(3, readObject(cellId).color);
    EXPECT_EQ(0u, readObject(cellId).typeData.cell.age);
}
