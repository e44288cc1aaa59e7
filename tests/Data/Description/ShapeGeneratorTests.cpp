/*
 * Compares the construction data a ShapeGenerator hands out with hand-written tables, then checks
 * general rules over the first 300 nodes of a range of shapes. The generator keeps state between
 * calls, so the n-th call on a fresh one describes node n, and generate() collects these results
 * in call order. toResult() expands a compact Expected entry into a full ShapeGeneratorResult, so
 * that one equality check compares a whole node. describe() supplies the readable text for failure
 * messages.
 */
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/ShapeGenerator.h"

namespace
{
    struct Connection
    {
        int node;
        float angle1;
        float angle2;
    };

    struct Expected
    {
        float angle;
        std::vector<Connection> connections;
    };

    ShapeGeneratorResult toResult(Expected const& expected)
    {
        // Slots past the listed connections keep what a default-constructed result holds, so an
        // expected node without connections still compares against a complete result.
        ShapeGeneratorResult result;
        result.angle = expected.angle;
        result.numRequiredAdditionalConnections = static_cast<int32_t>(expected.connections.size());
        // The copy has no bounds check. The other code here reads three slots per result, so an
        // Expected entry should list at most three connections. Their order matters, because entry
        // i goes to slot i.
        for (size_t i = 0; i < expected.connections.size(); ++i) {
            result.requiredNodeIds[i] = expected.connections[i].node;
            result.requiredAngles1[i] = expected.connections[i].angle1;
            result.requiredAngles2[i] = expected.connections[i].angle2;
        }
        return result;
    }

    std::string describe(ShapeGeneratorResult const& result)
    {
        std::ostringstream text;
        text << "angle " << result.angle;
        // Prints all three slots whatever the connection count is, so a leftover value in an
        // unused slot shows up in the message.
        for (int i = 0; i < 3; ++i) {
            text << " (" << result.requiredNodeIds[i] << "; " << result.requiredAngles1[i] << ", " << result.requiredAngles2[i] << ")";
        }
        return text.str();
    }

    std::vector<ShapeGeneratorResult> generate(GeneShape shape, int numNodes)
    {
        // A new generator per call makes numbering start at node 0 again and keeps one shape's run
        // from influencing the next.
        ShapeGenerator generator;
        std::vector<ShapeGeneratorResult> result;
        for (int i = 0; i < numNodes; ++i) {
            result.push_back(generator.generateNextConstructionData(shape));
        }
        return result;
    }

    struct ShapeCase
    {
        std::string name;
        GeneShape shape;
        // Sparse table from node index to expectation. The test relies on the map being sorted,
        // because it takes the largest key from the end, and on it holding at least one entry.
        std::map<int, Expected> expectedByNode;
    };
}

TEST(ShapeGeneratorTests, everyShapeYieldsItsConstructionDataNodeByNode)
{
    // An entry reads {node, {angle, {{other node, angle1, angle2}, ...}}}. For example, triangle
    // node 4 has angle 0 and must also connect to node 2 with -120 and 300, and to node 1 with -60
    // and 300.
    std::vector<ShapeCase> cases = {
        {"segment", GeneShape_Segment, {{0, {0, {}}}, {1, {0, {}}}, {5, {0, {}}}}},
        {"shape value 9 behaves as segment", 9, {{0, {0, {}}}, {3, {0, {}}}}},
        {"triangle",
         GeneShape_Triangle,
         {{0, {0, {}}},
          {1, {120, {}}},
          {2, {-60, {{0, 120, 60}}}},
          {3, {-120, {}}},
          {4, {0, {{2, -120, 300}, {1, -60, 300}}}},
          {5, {60, {{1, -120, 240}}}},
          {6, {120, {}}},
          {7, {0, {{5, 120, 60}, {4, 60, 60}}}}}},
        {"rectangle",
         GeneShape_Rectangle,
         {{0, {0, {}}},
          {1, {90, {}}},
          {2, {90, {}}},
          {3, {-90, {{0, 90, 90}}}},
          {4, {-90, {}}},
          {5, {0, {{2, -90, 270}}}},
          {6, {-90, {}}},
          {7, {0, {{2, -90, 180}}}},
          {8, {90, {{1, -90, 270}}}}}},
        {"hexagon",
         GeneShape_Hexagon,
         {{0, {0, {}}},
          {4, {-120, {{2, 120, 60}, {1, 60, 60}, {0, 0, 60}}}},
          {21, {0, {{16, 120, 120}}}},
          {22, {120, {}}},
          {23, {-120, {{21, 120, 60}, {16, 60, 180}, {14, 0, 120}}}},
          {40, {0, {{33, -120, 240}}}},
          {41, {-120, {}}},
          {42, {120, {{40, -120, 300}, {33, -60, 180}, {31, 0, 240}}}},
          {50, {-60, {{48, -120, 300}}}},
          {51, {120, {{48, -120, 240}, {27, -60, 120}, {26, 0, 300}}}},
          {65, {0, {{56, 120, 120}}}}}},
        {"tube",
         GeneShape_Tube,
         {{0, {0, {}}},
          {1, {120, {}}},
          {2, {60, {{0, 120, 60}}}},
          {3, {-120, {{0, 120, 120}}}},
          {4, {-60, {{2, -120, 300}}}},
          {5, {-60, {{2, -120, 240}}}},
          {6, {120, {{2, -120, 180}, {1, -60, 300}}}},
          {7, {60, {{5, 120, 60}}}}}},
        {"large lolli",
         GeneShape_LargeLolli,
         {{0, {0, {}}},
          {2, {60, {{0, 120, 60}}}},
          {11, {-120, {{9, 120, 60}, {7, 60, 120}, {6, 0, 60}}}},
          {18, {60, {{13, -120, 240}, {12, -60, 300}}}},
          {19, {0, {}}}}},
        {"small lolli",
         GeneShape_SmallLolli,
         {{0, {0, {}}}, {1, {60, {}}}, {3, {0, {{1, 120, 60}, {0, 60, 60}}}}, {6, {60, {{3, -120, 240}, {2, -60, 300}}}}, {7, {0, {}}}}},
        {"zigzag",
         GeneShape_Zigzag,
         {{0, {0, {}}},
          {1, {0, {}}},
          {2, {120, {}}},
          {3, {0, {{1, 120, 60}}}},
          {4, {0, {}}},
          {5, {0, {}}},
          {6, {-120, {}}},
          {7, {0, {{5, -120, 300}}}},
          {11, {0, {{9, 120, 60}}}}}},
    };
    for (auto const& [name, shape, expectedByNode] : cases) {
        // Nodes between the listed ones must be generated too, since the state advances call by
        // call. The hexagon's largest key is 65, so 66 results are produced and results[65] is the
        // last.
        auto results = generate(shape, expectedByNode.rbegin()->first + 1);
        for (auto const& [node, expected] : expectedByNode) {
            EXPECT_EQ(toResult(expected), results[node]) << name << " node " << node << ": " << describe(results[node]);
        }
    }
}

TEST(ShapeGeneratorTests, theShapeCanChangeBetweenCallsAndSegmentLeavesTheStateUntouched)
{
    ShapeGenerator generator;
    generator.generateNextConstructionData(GeneShape_Zigzag);
    generator.generateNextConstructionData(GeneShape_Zigzag);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toResult({0, {}}), generator.generateNextConstructionData(GeneShape_Segment));
    }
    // Two zigzag calls used up nodes 0 and 1, so this one must give node 2 with its angle of 120.
    // Had the three segment calls advanced the state, it would be node 5, whose angle is 0.
    EXPECT_EQ(toResult({120, {}}), generator.generateNextConstructionData(GeneShape_Zigzag));
}

TEST(ShapeGeneratorTests, requiredConnectionsNameEarlierNodesOtherThanThePredecessor)
{
    // Walks the integer values from GeneShape_Segment to GeneShape_Zigzag. A shape numbered beyond
    // Zigzag is not covered until this bound moves.
    for (GeneShape shape = GeneShape_Segment; shape <= GeneShape_Zigzag; ++shape) {
        auto results = generate(shape, 300);
        for (int node = 0; node < 300; ++node) {
            auto const& result = results[node];
            ASSERT_LE(result.numRequiredAdditionalConnections, 3);
            for (int k = 0; k < 3; ++k) {
                auto id = result.requiredNodeIds[k];
                if (k < result.numRequiredAdditionalConnections) {
                    // The bound node - 1 rules out the node itself, its direct predecessor and
                    // later nodes. Node 4 may name 0, 1 or 2, while nodes 0 and 1 have no
                    // permitted id and so must require nothing.
                    EXPECT_TRUE(id >= 0 && id < node - 1) << "shape " << shape << " node " << node << ": " << describe(result);
                } else {
                    // Unused slots must carry id -1 and two zero angles, not data left over from
                    // an earlier node.
                    EXPECT_TRUE(id == -1 && result.requiredAngles1[k] == 0 && result.requiredAngles2[k] == 0) << "shape " << shape << " node " << node;
                }
            }
        }
    }
}
