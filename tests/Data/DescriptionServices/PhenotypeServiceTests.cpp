/*
 * Checks how a grown creature is turned into a flat list of cells and connections for display,
 * with a rotation that sets it upright. createPhenotype lays out cells by gene and node index, and
 * the tests then add connections and states. calcPhenotype looks up the matching genome nodes,
 * joins parts split by the world border and turns the creature around a reference direction. It
 * changes the phenotype it is given, so the order of reading positions and calling it matters.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/Math.h"
#include "Data/DescriptionServices/PhenotypeService.h"

#include "TestContents.h"

using namespace TestContents;

namespace
{
    struct PlannedCell
    {
        RealVector2D pos;
        int32_t geneIndex = 0;
        int32_t nodeIndex = 0;
        // Set only where a test depends on the order of ids. Otherwise the cell keeps the id it
        // was created with.
        std::optional<uint64_t> id = std::nullopt;
    };

    // Puts all cells into one creature and keeps their order, so planned cell i becomes object i.
    // Connections are left to the caller, and colors, cell types and constructors are not set, so
    // such values in a result stem from the genome.
    ContentDesc createPhenotype(std::vector<PlannedCell> const& plannedCells, GenomeDesc const& genome)
    {
        std::vector<ObjectDesc> cells;
        for (auto const& plannedCell : plannedCells) {
            ObjectDesc cell;
            if (plannedCell.id.has_value()) {
                cell = cell.id(*plannedCell.id);
            }
            cell._pos = plannedCell.pos;
            cell.getCellRef()._geneIndex = plannedCell.geneIndex;
            cell.getCellRef()._nodeIndex = plannedCell.nodeIndex;
            cells.emplace_back(cell);
        }
        ContentDesc result;
        result.addCreature(cells, CreatureDesc(), genome);
        return result;
    }

    void expectThrowsWithMessage(std::function<void()> const& call, std::string const& message)
    {
        try {
            call();
            FAIL() << "no exception, expected " << message;
        } catch (KivoException const& exception) {
            EXPECT_EQ(message, exception.what());
        }
    }

    // Gene 0: a depot, a void node and a constructor of gene 1; gene 1: one plain node.
    GenomeDesc createGrownGenome()
    {
        auto result = createGenome({3, 1});
        auto& nodes = result._genes[0]._nodes;
        nodes[0]._color = 1;
        nodes[0]._cellType = DepotGenomeDesc();
        // Nodes 0 and 1 get different weights, 0.5 and 0.75, so that a mix-up of the two ends of a
        // connection shows in the result.
        nodes[0]._neuralNetwork._connectionWeights = {0.5f, 0, 0, 0, 0, 0};
        nodes[1]._color = 2;
        nodes[1]._cellType = VoidGenomeDesc();
        nodes[1]._neuralNetwork._connectionWeights = std::vector<float>(6, 0.75f);
        nodes[2] = createConstructorNode(1);
        nodes[2]._color = 3;
        result._genes[1]._nodes[0]._color = 4;
        return result;
    }
}

class PhenotypeServiceTests : public ::testing::Test
{
protected:
    PhenotypeService& _service = PhenotypeService::get();
};

TEST_F(PhenotypeServiceTests, grownCreatureIsListedCellByCellInOnePieceAndUpright)
{
    auto const genome = createGrownGenome();
    // The first two cells lie on both sides of the preview world's border.
    auto phenotype = createPhenotype({{{9999.5f, 100}, 0, 0}, {{0.5f, 100}, 0, 1}, {{1.5f, 100}, 0, 2}, {{2.5f, 100}, 1, 0}, {{2.5f, 101}, 5, 0}}, genome);
    auto const& objects = phenotype._objects;
    for (size_t index = 0; index + 1 < 4; ++index) {
        phenotype.addConnection(objects[index]._id, objects[index + 1]._id);
    }
    phenotype.addConnection(objects[3]._id, objects[4]._id);
    phenotype._objects[2].getCellRef()._cellState = CellState_UnderConstruction;
    phenotype._objects[3].getCellRef()._highlightIntensity = 7;

    auto const result = _service.calcPhenotype(genome, 0, phenotype, std::nullopt);

    // The reference cell lies to the right of the start cell, at an angle of 90, and without a
    // last rotation the full angle is taken at once.
    EXPECT_FLOAT_EQ(90, result._rotation.value());
    ASSERT_EQ(5, result._cells.size());
    // The direction (1, 0) has become (0, -1), which points up because y grows downward. A length
    // of 1 also shows that the gap of 9999 at the border was closed.
    auto const startToReference = result._cells[1]._pos - result._cells[0]._pos;
    EXPECT_NEAR(0, startToReference.x, 1e-3f);
    EXPECT_NEAR(-1, startToReference.y, 1e-3f);

    struct ExpectedCell
    {
        int32_t color;
        bool inactive;
        int32_t cellType;
        std::optional<int32_t> constructedGeneIndex;
    };
    // Cell 1 is inactive as a void cell, cell 2 because it is still under construction, and cell 4
    // because it has no node. That last one falls back to color 0 and the base type.
    std::vector<ExpectedCell> const expectedCells{
        {1, false, CellType_Depot, std::nullopt},
        {2, true, CellType_Void, std::nullopt},
        {3, true, CellType_Base, 1},
        {4, false, CellType_Base, std::nullopt},
        {0, true, CellType_Base, std::nullopt},
    };
    for (size_t index = 0; index < expectedCells.size(); ++index) {
        auto const& cell = result._cells[index];
        EXPECT_EQ(expectedCells[index].color, cell._color) << index;
        EXPECT_EQ(expectedCells[index].inactive, cell._inactive) << index;
        EXPECT_EQ(expectedCells[index].cellType, cell._cellType) << index;
        EXPECT_EQ(expectedCells[index].constructedGeneIndex, cell._constructedGeneIndex) << index;
        EXPECT_EQ(phenotype._objects[index]._id, cell._id);
        // Equal to the positions in the phenotype after the call, although the cells were turned:
        // the phenotype itself has been changed.
        EXPECT_EQ(phenotype._objects[index]._pos, cell._pos);
    }
    EXPECT_EQ(7, result._cells[3]._highlightIntensity);
    EXPECT_EQ(8, result._cells[3]._signals.size());
    EXPECT_EQ(4, result._cells[3]._memory.size());

    ASSERT_EQ(4, result._connections.size());
    auto const& first = result._connections[0];
    EXPECT_EQ(result._cells[0]._pos, first._pos1);
    EXPECT_EQ(result._cells[1]._pos, first._pos2);
    // Cell 0 is active and cell 1 is not, so one inactive end is enough to make a connection
    // inactive.
    EXPECT_TRUE(first._inactive);
    EXPECT_FLOAT_EQ(0.5f, first._weight1);
    EXPECT_FLOAT_EQ(0.75f, first._weight2);
    // This connection ends at the cell without a node, where no weight can be looked up, so it
    // counts as 0.
    EXPECT_FLOAT_EQ(0, result._connections[3]._weight2);
}

TEST_F(PhenotypeServiceTests, rotationIsSmoothedOverCalls)
{
    struct Case
    {
        char const* name;
        float referenceAngle;
        float frontAngle;
        std::optional<float> lastRotation;
        float rotation;
    };
    // With a last rotation only a fifth of the shorter way is taken. From 350 to 0 that way is 10,
    // which gives 352; from 10 to 350 it is -20, which gives 6 and not a turn through 180. Without
    // a last rotation the result is the reference angle plus the front angle, 90 + 30 = 120.
    std::vector<Case> const cases{
        {"reference above", 0, 0, std::nullopt, 0},
        {"reference above after 350", 0, 0, 350, 352},
        {"reference at 350 after 10", 350, 0, 10, 6},
        {"reference right with front angle 30", 90, 30, std::nullopt, 120},
    };
    for (auto const& [name, referenceAngle, frontAngle, lastRotation, rotation] : cases) {
        auto genome = createGenome({2});
        genome._frontAngle = frontAngle;
        auto phenotype = createPhenotype({{{0, 0}, 0, 0}, {Math::unitVectorOfAngle(referenceAngle), 0, 1}}, genome);
        phenotype.addConnection(phenotype._objects[0]._id, phenotype._objects[1]._id);

        auto const result = _service.calcPhenotype(genome, 0, phenotype, lastRotation);

        EXPECT_NEAR(rotation, result._rotation.value(), 1e-3f) << name;
        EXPECT_EQ(1, result._connections.size()) << name;
    }
}

TEST_F(PhenotypeServiceTests, aSingleStartCellIsOrientedByTheLastCellItsConstructorBuilt)
{
    auto genome = createGenome({1, 0, 1});
    genome._genes[0]._nodes[0] = createConstructorNode(2);
    // Gene 0 has just one cell, so there is no second cell to take a direction from. Among the
    // cells of the constructed gene 2 the one with the highest id, 57, counts as built last. It
    // lies to the right and gives 90, whereas the cells on the left and below would give 270 and
    // 180.
    auto phenotype = createPhenotype({{{0, 0}, 0, 0, 30}, {{-1, 0}, 2, 0, 40}, {{0, 1}, 2, 0, 41}, {{1, 0}, 2, 0, 57}}, genome);
    phenotype._objects[0].getCellRef()._constructor = ConstructorDesc{};
    phenotype._objects[0].getCellRef()._constructor->_geneIndex = 2;

    auto const result = _service.calcPhenotype(genome, 0, phenotype, std::nullopt);

    EXPECT_NEAR(90, result._rotation.value(), 1e-3f);
}

TEST_F(PhenotypeServiceTests, emptyAndInvalidPhenotypes)
{
    auto const genome = createGenome({1});
    ContentDesc empty;
    auto const emptyResult = _service.calcPhenotype(genome, 0, empty, 42.0f);
    EXPECT_TRUE(emptyResult._cells.empty());
    // An empty content is accepted before the check for exactly one creature, and the last
    // rotation is passed on unchanged.
    EXPECT_EQ(42.0f, emptyResult._rotation);

    auto twoCreatures = createPhenotype({{{0, 0}, 0, 0}}, genome);
    twoCreatures.add(createPhenotype({{{5, 0}, 0, 0}}, genome), true);
    expectThrowsWithMessage(
        [&] { _service.calcPhenotype(genome, 0, twoCreatures, std::nullopt); }, "CHECK failed with expression: phenotype._creatures.size() == 1");

    // The creature has a cell, but it belongs to gene 1 while gene 0 is the start gene, so there
    // is nothing to orient it by.
    auto withoutStartGene = createPhenotype({{{0, 0}, 1, 0}}, genome);
    expectThrowsWithMessage(
        [&] { _service.calcPhenotype(genome, 0, withoutStartGene, std::nullopt); }, "CHECK failed with expression: !cellIdsOnStartGene.empty()");
}
