#pragma once

#include <array>
#include <cstdint>

#include "GeneShape.h"
#include "ShapeConstruction.h"

// Construction data of one node of a shaped gene. The connection to the preceding node is implicit and
// never listed.
struct ShapeGeneratorResult
{
    float angle = 0;                               // reference angle of the node, degrees
    int32_t numRequiredAdditionalConnections = 0;  // the first entries below that are used, 0 ... 3
    // Earlier nodes the new node also connects to, counted from the node at which the generator started; -1 empty.
    std::array<int32_t, 3> requiredNodeIds = {-1, -1, -1};
    std::array<float, 3> requiredAngles1 = {0, 0, 0};  // first angle of each connection, degrees
    std::array<float, 3> requiredAngles2 = {0, 0, 0};  // second angle of each connection, degrees

    bool operator==(ShapeGeneratorResult const&) const = default;
};

// Produces the construction data of the nodes of a gene, one call per node in node order. Callers use a
// fresh generator for the first node and at every node that restarts construction, and add that node's
// index to the node ids of the results that follow. The kernels step through the same functions
// (ShapeConstruction.h) with CudaShapeGenerator.
class ShapeGenerator
{
public:
    // A shape value outside 0 ... 7 behaves as GeneShape_Segment.
    ShapeGeneratorResult generateNextConstructionData(GeneShape shape);

private:
    ShapeConstructionState _state = {0, 0, 0};
};
