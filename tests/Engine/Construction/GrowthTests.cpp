/*
 * Tests that a constructor grows a gene into the right body and releases finished offspring. The
 * growth tests let a seed build one gene per shape and compare the connections among the new cells
 * with those the shape generator asks for, once from the raw device objects and once through the
 * phenotype service. The offspring tests check separation: detachment, ancestry, and the placement
 * of a single cell.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"
#include "Data/Description/DisplayNames.h"
#include "Data/Description/ShapeGenerator.h"
#include "Data/DescriptionServices/PhenotypeService.h"
#include "TestCaseName.h"

namespace
{
    using NodePair = std::pair<int, int>;

    // Puts the smaller index first, so that a connection seen from either end becomes the same set
    // entry.
    NodePair makePair(int a, int b)
    {
        return {std::min(a, b), std::max(a, b)};
    }

    // The connections a gene's cells must have: the chain and the shape's additional connections.
    std::set<NodePair> calcExpectedConnections(GeneShape shape, int numNodes)
    {
        std::set<NodePair> result;
        // The generator is told only the shape and not the node index, so it has to be called once
        // per node in order, including node 0, whose result is not used.
        ShapeGenerator generator;
        for (int i = 0; i < numNodes; ++i) {
            auto shapeResult = generator.generateNextConstructionData(shape);
            if (i > 0) {
                result.insert(makePair(i, i - 1));
            }
            if (i == 0) {
                continue;
            }
            for (int k = 0; k < shapeResult.numRequiredAdditionalConnections; ++k) {
                result.insert(makePair(i, shapeResult.requiredNodeIds[k]));
            }
        }
        return result;
    }

    struct GrowthCase
    {
        GeneShape shape;
        int numNodes;
    };

    class GrowthTest
        : public ConstructionTestWorld
        , public ::testing::WithParamInterface<GrowthCase>
    {
    protected:
        // The colours cycle through 0, 1 and 2, so that neighbouring nodes differ and a cell that
        // takes the colour of the wrong neighbour is noticed.
        TestGenome createSingleGeneGenome(GeneShape shape, int numNodes)
        {
            TestGene gene;
            gene.shape = static_cast<uint32_t>(shape);
            for (int i = 0; i < numNodes; ++i) {
                gene.nodes.push_back(TestNode{.color = static_cast<uint32_t>(i % 3)});
            }
            return TestGenome{.genes = {gene}};
        }

        // Offspring cells by node index, and the node pairs of their connections among each other.
        struct Phenotype
        {
            std::map<int, Object> cellsByNode;
            std::set<NodePair> connections;
            std::set<Creature*> creatures;
            // Counts connections that lead to a cell of the parent. Each is counted once, since
            // only the offspring's side is walked.
            int connectionsToOthers = 0;
        };

        // Works in two passes: the first maps each offspring object's device address to its node
        // index, the second resolves the connections with that map. A single pass would fail for a
        // connection to an object that comes later in the array.
        Phenotype readPhenotype(Creature* parent)
        {
            Phenotype result;
            auto pointers = readObjectPointers();
            std::map<Object*, int> nodeOfObject;
            for (auto pointer : pointers) {
                auto object = readDeviceValue(pointer);
                if (object.typeData.cell.creature == parent) {
                    continue;
                }
                nodeOfObject[pointer] = object.typeData.cell.nodeIndex;
                // If two cells have the same node index, emplace keeps the first; the test notices
                // the other one through the creature's cell count.
                result.cellsByNode.emplace(object.typeData.cell.nodeIndex, object);
                result.creatures.insert(object.typeData.cell.creature);
            }
            for (auto const& [node, object] : result.cellsByNode) {
                for (int i = 0; i < object.numConnections; ++i) {
                    // The connected object is a device address and serves here only as a key; the
                    // host never follows it.
                    auto found = nodeOfObject.find(object.connections[i].object);
                    if (found == nodeOfObject.end()) {
                        ++result.connectionsToOthers;
                    } else {
                        result.connections.insert(makePair(node, found->second));
                    }
                }
            }
            return result;
        }

        // The creature view's phenotype of the grown creature, with node pairs for its connections.
        std::set<NodePair> calcPhenotypeConnections(uint64_t creatureId, size_t& numActiveCells)
        {
            auto world = readContent();
            // The phenotype is calculated from this one creature, so its cells are copied out of
            // the world, which also contains the parent.
            ContentDesc creatureContent;
            for (auto const& creature : world._creatures) {
                if (creature._id == creatureId) {
                    creatureContent._creatures.push_back(creature);
                }
            }
            // The ids are collected in full before any connection is filtered, because a cell may
            // be connected to one that follows it in the list.
            std::set<uint64_t> ids;
            for (auto const& object : world._objects) {
                if (object.getCellRef()._creatureId == creatureId) {
                    creatureContent._objects.push_back(object);
                    ids.insert(object._id);
                }
            }
            // The connection to the constructor belongs to the parent's side.
            for (auto& object : creatureContent._objects) {
                std::erase_if(object._connections, [&](auto const& connection) { return !ids.contains(connection._objectId); });
            }
            GenomeDesc genome;
            for (auto const& candidate : world._genomes) {
                // If the creature was not found above, at(0) throws instead of reading from an
                // empty list.
                if (candidate._id == creatureContent._creatures.at(0)._genomeId) {
                    genome = candidate;
                }
            }
            auto phenotype = PhenotypeService::get().calcPhenotype(genome, 0, creatureContent, std::nullopt);
            std::set<NodePair> result;
            numActiveCells = 0;
            for (auto const& cell : phenotype._cells) {
                numActiveCells += cell._inactive ? 0 : 1;
            }
            // The phenotype's connections carry positions instead of node indices, so each end is
            // matched to the cell at exactly the same position. An end without a cell gives -1,
            // which is in no expected pair and therefore makes the comparison fail.
            auto nodeAt = [&](RealVector2D const& pos) {
                for (auto const& cell : phenotype._cells) {
                    if (cell._pos == pos) {
                        return cell._nodeIndex;
                    }
                }
                return -1;
            };
            for (auto const& connection : phenotype._connections) {
                result.insert(makePair(nodeAt(connection._pos1), nodeAt(connection._pos2)));
            }
            return result;
        }
    };
}

TEST_P(GrowthTest, seedGrowsIntoTheShapeOfItsGene)
{
    auto [shape, numNodes] = GetParam();
    auto genome = createGenome(createSingleGeneGenome(shape, numNodes));
    auto seedId = createConstructorCell(genome, TestConstructorCell{.mutationState = MutationState_Mutated});
    auto parent = readObject(seedId).typeData.cell.creature;

    // Node k is built at step 6 * k, so the last of 6 nodes appears at step 30 of the 50 steps run
    // here. The remaining steps give all cells time to reach the ready state checked below.
    runTimesteps(6 * (numNodes + 1) + numNodes + 2);

    auto phenotype = readPhenotype(parent);
    // Must stop the test on failure, as rbegin on an empty map would be invalid. This size
    // together with the highest index numNodes - 1 shows that no node from 0 on is missing.
    ASSERT_EQ(numNodes, static_cast<int>(phenotype.cellsByNode.size()));
    EXPECT_EQ(numNodes - 1, phenotype.cellsByNode.rbegin()->first);
    EXPECT_EQ(calcExpectedConnections(shape, numNodes), phenotype.connections);
    EXPECT_EQ(1, phenotype.connectionsToOthers) << "only the newest cell stays attached to the constructor";
    ASSERT_EQ(1u, phenotype.creatures.size());
    EXPECT_EQ(static_cast<uint32_t>(numNodes), readCreature(*phenotype.creatures.begin()).numCells);
    size_t numActiveCells = 0;
    auto creatureId = readCreature(*phenotype.creatures.begin()).id;
    // This call also fills numActiveCells, so the check of that count has to come after it.
    EXPECT_EQ(calcExpectedConnections(shape, numNodes), calcPhenotypeConnections(creatureId, numActiveCells));
    EXPECT_EQ(static_cast<size_t>(numNodes), numActiveCells);
    for (auto const& [node, object] : phenotype.cellsByNode) {
        EXPECT_EQ(CellState_Ready, object.typeData.cell.cellState) << "node " << node;
        // The first node built is the head, and it is the only one.
        EXPECT_EQ(node == 0, object.typeData.cell.headCell) << "node " << node;
        EXPECT_EQ(node % 3, object.color) << "node " << node;
    }
}

// Each shape is listed once because the test name is derived from the shape alone and names within
// a suite must be unique. A second size for a shape would need a name that includes the number of
// nodes.
INSTANTIATE_TEST_SUITE_P(
    AllShapes,
    GrowthTest,
    ::testing::Values(
        GrowthCase{GeneShape_Segment, 6},
        GrowthCase{GeneShape_Triangle, 15},
        GrowthCase{GeneShape_Rectangle, 16},
        GrowthCase{GeneShape_Hexagon, 30},
        GrowthCase{GeneShape_Tube, 14},
        GrowthCase{GeneShape_LargeLolli, 19},
        GrowthCase{GeneShape_SmallLolli, 9},
        GrowthCase{GeneShape_Zigzag, 12}),
    [](auto const& info) { return TestCaseName::fromText(GeneShapeNames[info.param.shape]); });

namespace
{
    class OffspringTest : public ConstructionTestWorld
    {
    protected:
        // The shape stays at its default of 0, and all nodes are plain base cells.
        Genome* createSegmentGenome(int numNodes) { return createGenome(TestGenome{.genes = {TestGene{.nodes = std::vector<TestNode>(numNodes)}}}); }
    };
}

TEST_F(OffspringTest, separatingOffspringDetachesAsItsOwnCreature)
{
    auto seedId = createConstructorCell(createSegmentGenome(3), TestConstructorCell{.separation = true, .mutationState = MutationState_Mutated});
    auto parentPointer = readObject(seedId).typeData.cell.creature;

    // 13 steps contain the triggers at 0, 6 and 12, one for each of the three nodes. The offspring
    // must therefore detach in the very step that builds its last cell, with no further trigger.
    runTimesteps(6 * 2 + 1);

    auto seed = readObject(seedId);
    auto parent = readCreature(parentPointer);
    EXPECT_EQ(0, seed.numConnections);
    EXPECT_EQ(1, seed.typeData.cell.constructor.currentOffspring);
    // The pointer is cleared and the offspring counter has moved to 1, so the constructor no
    // longer refers to the creature it released.
    EXPECT_EQ(nullptr, seed.typeData.cell.constructor.offspringCreature);
    EXPECT_EQ(ProvideEnergy_CellOnly, seed.typeData.cell.constructor.provideEnergy) << "a free constructor pays only for its first offspring";

    std::set<Creature*> offspringCreatures;
    int numOffspringCells = 0;
    for (auto const& object : readObjects()) {
        if (object.typeData.cell.creature == parentPointer) {
            continue;
        }
        ++numOffspringCells;
        offspringCreatures.insert(object.typeData.cell.creature);
        for (int i = 0; i < object.numConnections; ++i) {
            // Checks the separation from the offspring's side too, since a connection is stored in
            // both cells and could remain in just one of them.
            EXPECT_NE(findObjectPointer(seedId), object.connections[i].object);
        }
    }
    EXPECT_EQ(3, numOffspringCells);
    ASSERT_EQ(1u, offspringCreatures.size());
    auto offspring = readCreature(*offspringCreatures.begin());
    EXPECT_EQ(parent.id, offspring.ancestorId);
    EXPECT_EQ(parent.generation + 1, offspring.generation);
    EXPECT_EQ(3u, offspring.numCells);
    // Compares addresses: parent and offspring refer to the same genome on the device, not to two
    // equal copies.
    EXPECT_EQ(parent.genome, offspring.genome);
}

TEST_F(OffspringTest, oneCellOffspringIsPlacedApartWithoutConnection)
{
    // A smoothing length set here makes the expected distance known: 1.65 * 0.8 = 1.32, with a
    // tolerance of 0.05.
    _parameters.smoothingLength.baseValue = 0.8f;
    uploadParameters();
    auto seedId = createConstructorCell(createSegmentGenome(1), TestConstructorCell{.separation = true, .mutationState = MutationState_Mutated});

    // The trigger at step 0 is enough, as the first cell is also the last one of this gene.
    runTimesteps(1);

    auto objects = readObjects();
    ASSERT_EQ(2u, objects.size());
    // Tells the two apart by id, as their order in the array is not fixed.
    auto const& seed = objects[0].id == seedId ? objects[0] : objects[1];
    auto const& offspring = objects[0].id == seedId ? objects[1] : objects[0];
    EXPECT_EQ(0, offspring.numConnections);
    EXPECT_EQ(0, seed.numConnections);
    auto dx = offspring.pos.x - seed.pos.x;
    auto dy = offspring.pos.y - seed.pos.y;
    EXPECT_NEAR(1.65f * 0.8f, std::sqrt(dx * dx + dy * dy), 0.05f);
}
