#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "ConstructionTestWorld.h"
#include "Data/Description/ShapeGenerator.h"

namespace
{
    using NodePair = std::pair<int, int>;

    NodePair makePair(int a, int b)
    {
        return {std::min(a, b), std::max(a, b)};
    }

    // The connections a gene's cells must have: the chain and the shape's additional connections.
    std::set<NodePair> calcExpectedConnections(GeneShape shape, int numNodes)
    {
        std::set<NodePair> result;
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

    class GrowthTest : public ConstructionTestWorld, public ::testing::WithParamInterface<GrowthCase>
    {
    protected:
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
            int connectionsToOthers = 0;
        };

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
                result.cellsByNode.emplace(object.typeData.cell.nodeIndex, object);
                result.creatures.insert(object.typeData.cell.creature);
            }
            for (auto const& [node, object] : result.cellsByNode) {
                for (int i = 0; i < object.numConnections; ++i) {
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
    };
}

TEST_P(GrowthTest, seedGrowsIntoTheShapeOfItsGene)
{
    auto [shape, numNodes] = GetParam();
    auto genome = createGenome(createSingleGeneGenome(shape, numNodes));
    auto seedIndex = createConstructorCell(genome, TestConstructorCell{.mutationState = MutationState_Mutated});
    auto parent = readObject(seedIndex).typeData.cell.creature;

    runTimesteps(6 * (numNodes + 1) + numNodes + 2);

    auto phenotype = readPhenotype(parent);
    ASSERT_EQ(numNodes, static_cast<int>(phenotype.cellsByNode.size()));
    EXPECT_EQ(numNodes - 1, phenotype.cellsByNode.rbegin()->first);
    EXPECT_EQ(calcExpectedConnections(shape, numNodes), phenotype.connections);
    EXPECT_EQ(1, phenotype.connectionsToOthers) << "only the newest cell stays attached to the constructor";
    ASSERT_EQ(1u, phenotype.creatures.size());
    EXPECT_EQ(static_cast<uint32_t>(numNodes), readCreature(*phenotype.creatures.begin()).numCells);
    for (auto const& [node, object] : phenotype.cellsByNode) {
        EXPECT_EQ(CellState_Ready, object.typeData.cell.cellState) << "node " << node;
        EXPECT_EQ(node == 0, object.typeData.cell.headCell) << "node " << node;
        EXPECT_EQ(node % 3, object.color) << "node " << node;
    }
}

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
        GrowthCase{GeneShape_Zigzag, 12}));
