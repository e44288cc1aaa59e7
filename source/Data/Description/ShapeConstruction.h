/*
 * Computes, node by node, the angles and additional connections that fold a chain of nodes into a
 * shape. generateNextConstructionDataForShape picks the generator, which reads and advances the
 * caller's ShapeConstructionState and returns a ShapeConstructionResult. The state therefore has
 * to start zeroed and go through one call per node, in order and with the same shape. Triangle,
 * rectangle and tube remember in it which earlier node comes next, while the other shapes derive
 * everything from the node number, by table, closed formula or remainder.
 */
#pragma once

#include <cstdint>

#include "GeneShape.h"
#include "HostDevice.h"

// The construction data of the nodes of a shaped gene, one source for the host (ShapeGenerator, for the
// descriptions) and for the kernels (CudaShapeGenerator): the same tables and functions compile as plain
// C++ and, under nvcc, as __host__ __device__ code.

// Angles and additional connections of one node. Node ids count from the node at which the generator
// started; the connection to the preceding node is implicit and never listed.
struct ShapeConstructionResult
{
    float angle;                               // reference angle of the node, degrees
    int32_t numRequiredAdditionalConnections;  // the first entries below that are used, 0 ... 3
    int32_t requiredNodeIds[3];                // -1 = none
    float angleOnNewCell[3];                   // degrees
    float angleOnReferencedCell[3];            // degrees
};

// The three counters of the current section. Triangle and rectangle: position on the current edge, finished
// edges and the earlier node the next connection goes to; the other shapes count nodes in the first one
// (the tube also keeps its connection node in the third). All 0 at the start of a section. No member
// initialisers, so that kernels can keep a generator in block-shared memory.
struct ShapeConstructionState
{
    int32_t edgePos;
    int32_t processedEdges;
    int32_t nodePos;
};

namespace ShapeConstruction
{
    // One listed connection in a table row. The braces follow the field order: {2, 120, 60}
    // connects to node 2, at 120 degrees on the new cell and 60 degrees on node 2.
    struct RequiredConnection
    {
        int32_t nodeId;
        float angleOnNewCell;
        float angleOnReferencedCell;
    };

    // Table form of one node's result. Entries beyond numConnections are zero-filled, and a zero
    // nodeId would read as node 0, so only the first numConnections entries may be used.
    struct Row
    {
        float angle;
        int32_t numConnections;
        RequiredConnection connections[3];
    };

// Nodes 0 ... 21 of the hexagon: the first two rings, before the regular bands take over.
#define KIVO_SHAPE_HEXAGON_START_ROWS \
    {0, 0, {}}, {60, 0, {}}, {60, 0, {}}, {120, 0, {}}, {-120, 3, {{2, 120, 60}, {1, 60, 60}, {0, 0, 60}}}, {120, 1, {{3, -120, 300}}}, \
        {-120, 2, {{4, 120, 60}, {0, 60, 120}}}, {-60, 1, {{5, -120, 300}}}, {0, 1, {{5, -120, 240}}}, {-120, 0, {}}, \
        {120, 3, {{8, -120, 300}, {5, -60, 180}, {3, 0, 240}}}, {-120, 1, {{9, 120, 60}}}, {120, 2, {{10, -120, 300}, {3, -60, 180}}}, \
        {-120, 1, {{11, 120, 60}}}, {-60, 1, {{12, -120, 300}}}, {120, 3, {{12, -120, 240}, {3, -60, 120}, {2, 0, 300}}}, {-120, 1, {{14, 120, 60}}}, \
        {0, 2, {{15, -120, 300}, {2, -60, 240}}}, {120, 2, {{2, -120, 180}, {1, -60, 300}}}, {60, 1, {{17, 120, 60}}}, {0, 2, {{17, 120, 120}, {16, 60, 60}}}, \
    { \
        0, 1, \
        { \
            { \
                16, 120, 120 \
            } \
        } \
    }

// Nodes 0 ... 18, the head of the large lolli; the nodes after it form the straight stick. A row's
// position is its node id, so inserting or moving a row would invalidate the ids listed in the
// others.
#define KIVO_SHAPE_LARGE_LOLLI_ROWS \
    {0, 0, {}}, {120, 0, {}}, {60, 1, {{0, 120, 60}}}, {-60, 1, {{0, 120, 120}}}, {-120, 0, {}}, {0, 2, {{3, -120, 300}, {2, -60, 300}}}, \
        {-60, 1, {{2, -120, 240}}}, {0, 2, {{2, -120, 180}, {1, -60, 300}}}, {120, 1, {{1, -120, 240}}}, {0, 1, {{7, 120, 60}}}, {120, 0, {}}, \
        {-120, 3, {{9, 120, 60}, {7, 60, 120}, {6, 0, 60}}}, {120, 1, {{10, -120, 300}}}, {0, 2, {{11, 120, 60}, {6, 60, 120}}}, \
        {0, 2, {{6, 120, 180}, {5, 60, 60}}}, {-120, 2, {{5, 120, 120}, {4, 60, 60}}}, {-60, 1, {{14, -120, 300}}}, {0, 2, {{14, -120, 240}, {13, -60, 300}}}, \
    { \
        60, 2, \
        { \
            {13, -120, 240}, \
            { \
                12, -60, 300 \
            } \
        } \
    }

// Nodes 0 ... 6, the smaller head, built by the same rules as the large one.
#define KIVO_SHAPE_SMALL_LOLLI_ROWS \
    {0, 0, {}}, {60, 0, {}}, {120, 0, {}}, {0, 2, {{1, 120, 60}, {0, 60, 60}}}, {-120, 1, {{0, 120, 120}}}, {-60, 1, {{3, -120, 300}}}, \
    { \
        60, 2, \
        { \
            {3, -120, 240}, \
            { \
                2, -60, 300 \
            } \
        } \
    }

    // Host code cannot read __device__ memory and device code cannot read host memory, so under nvcc each
    // table has one copy on each side, made from the same row list; elsewhere there is one copy.
    inline constexpr Row HexagonStart[] = {KIVO_SHAPE_HEXAGON_START_ROWS};
    inline constexpr Row LargeLolli[] = {KIVO_SHAPE_LARGE_LOLLI_ROWS};
    inline constexpr Row SmallLolli[] = {KIVO_SHAPE_SMALL_LOLLI_ROWS};
#if defined(__CUDACC__)
    __device__ constexpr Row HexagonStartOnDevice[] = {KIVO_SHAPE_HEXAGON_START_ROWS};
    __device__ constexpr Row LargeLolliOnDevice[] = {KIVO_SHAPE_LARGE_LOLLI_ROWS};
    __device__ constexpr Row SmallLolliOnDevice[] = {KIVO_SHAPE_SMALL_LOLLI_ROWS};
#endif
#undef KIVO_SHAPE_HEXAGON_START_ROWS
#undef KIVO_SHAPE_LARGE_LOLLI_ROWS
#undef KIVO_SHAPE_SMALL_LOLLI_ROWS

    // Counted on the host tables, but valid for the device copies as well, since both come from
    // the same row list. The generators compare the node number with these counts before they read
    // a row.
    constexpr int32_t NumHexagonStartRows = sizeof(HexagonStart) / sizeof(Row);
    constexpr int32_t NumLargeLolliRows = sizeof(LargeLolli) / sizeof(Row);
    constexpr int32_t NumSmallLolliRows = sizeof(SmallLolli) / sizeof(Row);

    // __CUDACC__ is defined in both passes of nvcc, __CUDA_ARCH__ only while device code is
    // compiled. The latter therefore selects the copy that the running side can read. The index is
    // not checked here: the caller has to keep it below the number of rows.
    KIVO_HOST_DEVICE inline Row const& getHexagonStartRow(int32_t index)
    {
#if defined(__CUDA_ARCH__)
        return HexagonStartOnDevice[index];
#else
        return HexagonStart[index];
#endif
    }

    KIVO_HOST_DEVICE inline Row const& getLargeLolliRow(int32_t index)
    {
#if defined(__CUDA_ARCH__)
        return LargeLolliOnDevice[index];
#else
        return LargeLolli[index];
#endif
    }

    KIVO_HOST_DEVICE inline Row const& getSmallLolliRow(int32_t index)
    {
#if defined(__CUDA_ARCH__)
        return SmallLolliOnDevice[index];
#else
        return SmallLolli[index];
#endif
    }

    // Starts a result without additional connections. All three slots are filled, so a consumer
    // that reads past the count finds -1 instead of leftover memory.
    KIVO_HOST_DEVICE inline ShapeConstructionResult makeResult(float angle)
    {
        ShapeConstructionResult result;
        result.angle = angle;
        result.numRequiredAdditionalConnections = 0;
        for (int i = 0; i < 3; ++i) {
            result.requiredNodeIds[i] = -1;
            result.angleOnNewCell[i] = 0;
            result.angleOnReferencedCell[i] = 0;
        }
        return result;
    }

    // Appends to the next unused slot. There are three slots, so a node may receive at most three
    // calls after makeResult.
    KIVO_HOST_DEVICE inline void addConnection(ShapeConstructionResult& result, int32_t nodeId, float angleOnNewCell, float angleOnReferencedCell)
    {
        auto index = result.numRequiredAdditionalConnections++;
        result.requiredNodeIds[index] = nodeId;
        result.angleOnNewCell[index] = angleOnNewCell;
        result.angleOnReferencedCell[index] = angleOnReferencedCell;
    }

    // Expands a table row through the same two helpers, so unused slots get -1 here too and not
    // the zeros of the table.
    KIVO_HOST_DEVICE inline ShapeConstructionResult makeResult(Row const& row)
    {
        auto result = makeResult(row.angle);
        for (int i = 0; i < row.numConnections; ++i) {
            addConnection(result, row.connections[i].nodeId, row.connections[i].angleOnNewCell, row.connections[i].angleOnReferencedCell);
        }
        return result;
    }

    KIVO_HOST_DEVICE inline bool isOdd(int32_t value)
    {
        return value % 2 != 0;
    }

    // Lays the triangle row by row, back and forth. Edge 0 yields two nodes, each later edge e
    // yields e + 1: first the nodes that lean on the previous row, then one corner node that leads
    // over to the next row and has no additional connection. Odd and even edges mirror each other:
    // signs flip, and an angle on the earlier node becomes 360 minus itself (60 and 300, 120 and
    // 240).
    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForTriangle(ShapeConstructionState& state)
    {
        auto edgePos = state.edgePos;
        auto edge = state.processedEdges;
        // At least 1, so that edge 0 also has a position 0 and a closing position 1.
        auto edgeLength = edge > 1 ? edge : 1;
        auto oddEdge = isOdd(edge);

        ShapeConstructionResult result;
        if (edge == 0) {
            result = makeResult(edgePos == edgeLength ? 120.0f : 0.0f);
        } else if (edgePos < edgeLength - 1) {
            result = makeResult(0);
            if (oddEdge) {
                // Inner nodes of the previous row are reached twice, first as nodePos - 1 at 60
                // degrees, then as nodePos at 120. On edge 3, node 7 connects to 5 and 4, node 8
                // to 4 and 3, and node 9 to 3 alone. Only the row's end node (5) starts as nodePos
                // and so takes 60.
                addConnection(result, state.nodePos, 120, edgePos == 0 ? 60.0f : 120.0f);
                addConnection(result, state.nodePos - 1, 60, 60);
            } else {
                addConnection(result, state.nodePos, -120, edgePos == 0 ? 300.0f : 240.0f);
                addConnection(result, state.nodePos - 1, -60, 300);
            }
            --state.nodePos;
        } else if (edgePos == edgeLength - 1) {
            if (oddEdge) {
                result = makeResult(-60);
                addConnection(result, state.nodePos, 120, edge == 1 ? 60.0f : 120.0f);
            } else {
                result = makeResult(60);
                addConnection(result, state.nodePos, -120, 240);
            }
        } else {
            result = makeResult(oddEdge ? -120.0f : 120.0f);
        }

        ++state.edgePos;
        if (edgePos == edgeLength) {
            state.edgePos = 0;
            state.processedEdges = edge + 1;
            // The node just before the corner. After edge 2 this is 3 * 4 / 2 - 1 = 5: node 6 is
            // the corner, already linked to node 7 as its predecessor, so node 7 has to reach for
            // node 5.
            state.nodePos = (edge + 1) * (edge + 2) / 2 - 1;
        }
        return result;
    }

    // Grows a square by L-shaped layers: edge e adds 2e + 1 nodes along two sides of the existing
    // square, which then holds (e + 1) * (e + 1) nodes. The first node of a layer and its corner
    // (edgePos == edge) have no neighbour in the old square besides the implicit one, so they only
    // turn by 90 degrees. The turning direction alternates with each layer.
    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForRectangle(ShapeConstructionState& state)
    {
        auto edgePos = state.edgePos;
        auto edge = state.processedEdges;
        auto oddEdge = isOdd(edge);

        ShapeConstructionResult result;
        if (edge == 0) {
            result = makeResult(0);
        } else if (edgePos == 0 || edgePos == edge) {
            result = makeResult(oddEdge ? 90.0f : -90.0f);
        } else {
            auto edgeAngle = oddEdge ? 90.0f : -90.0f;
            // The old square's corner is reached from both sides of the layer, the second time at
            // 180 degrees. In layer 2, node 5 meets node 2 at 270 degrees and node 7 meets it
            // again at 180. Layer 1 surrounds a single node and reaches it just once.
            auto angleOnReferencedCell = edge != 1 && edgePos == edge + 1 ? 180.0f : (oddEdge ? 90.0f : 270.0f);
            result = makeResult(edgePos == 2 * edge ? -edgeAngle : 0.0f);
            addConnection(result, state.nodePos, edgeAngle, angleOnReferencedCell);
            // Keeps nodePos on the old corner while the layer turns, since the node after the turn
            // needs it again.
            if (edgePos != edge - 1) {
                --state.nodePos;
            }
        }

        ++state.edgePos;
        if (edgePos >= 2 * edge) {
            state.edgePos = 0;
            state.processedEdges = edge + 1;
            if (edge > 0) {
                // The last node but one of the finished square; the last one is the implicit
                // predecessor of the next layer's first node. After layer 2 this is 9 - 2 = 7, to
                // which node 10 connects.
                state.nodePos = (edge + 1) * (edge + 1) - 2;
            }
        }
        return result;
    }

    // Angle of hexagon node n >= 22: nodes are counted ring by ring around the centre.
    KIVO_HOST_DEVICE inline float calcHexagonRingAngle(int32_t n)
    {
        // Ring r holds the 6r nodes from 3r(r - 1) + 1 to 3r(r + 1), so the loop stops at the
        // first ring that ends at or after n. Node 22 lies in ring 3 (nodes 19 ... 36) with
        // posInRing 3, that is side 1 and posOnSide 0, which gives 120 degrees.
        int32_t ring = 1;
        while (3 * ring * (ring + 1) < n) {
            ++ring;
        }
        auto posInRing = n - 1 - 3 * ring * (ring - 1);
        auto side = posInRing / ring;
        auto posOnSide = posInRing % ring;
        auto ringOdd = isOdd(ring);
        switch (side) {
        case 0:
            if (posOnSide == 0) {
                return ringOdd ? 60.0f : -60.0f;
            }
            return 0;
        case 1:
            if (isOdd(posOnSide)) {
                return ringOdd ? -120.0f : 120.0f;
            }
            return ringOdd ? 120.0f : -120.0f;
        case 2:
            // In odd rings this side runs straight and bends only at its last two nodes; in even
            // rings it zigzags from the start.
            if (ringOdd) {
                if (posOnSide == ring - 2) {
                    return 60.0f;
                }
                if (posOnSide == ring - 1) {
                    return 120.0f;
                }
                return 0;
            }
            return isOdd(posOnSide) ? 120.0f : -120.0f;
        case 3:
            if (ringOdd) {
                return isOdd(posOnSide) ? 120.0f : -120.0f;
            }
            if (posOnSide == 0) {
                return -120.0f;
            }
            if (posOnSide == 1) {
                return -60.0f;
            }
            return isOdd(posOnSide) ? -120.0f : 120.0f;
        case 4:
            return isOdd(posOnSide) ? -120.0f : 120.0f;
        default:
            if (posOnSide == ring - 1) {
                return ringOdd ? -120.0f : 120.0f;
            }
            return 0;
        }
    }

    // Connections of hexagon node n >= 22 in closed form: nodes are counted band by band, each band holding
    // 6i + 7 nodes, so no lattice has to be laid out for every step.
    KIVO_HOST_DEVICE inline ShapeConstructionResult calcHexagonBandConnections(int32_t n, float angle)
    {
        // Finds the band whose last node, (3i + 4)(i + 2), is not below n. Band 2 covers nodes 22
        // ... 40 and band 3 nodes 41 ... 65. Then w is the last node of the band before and k the
        // position in the band, 0 ... 6i + 6. The ids computed from s reach back to nodes before
        // the band.
        int32_t i = 2;
        while ((3 * i + 4) * (i + 2) < n) {
            ++i;
        }
        auto w = (3 * i + 1) * (i + 1);
        auto k = n - w - 1;
        auto s = 3 * i * i;
        auto result = makeResult(angle);

        // Odd and even bands run with opposite turning directions, so their angles are mirrored,
        // but their node formulas differ too and cannot be shared. Along the zigzag stretches one
        // node in two connects only to n - 2, and the other also reaches the earlier nodes.
        if (isOdd(i)) {
            if (k == 0) {
                return result;
            }
            if (k <= 2 * i + 2) {
                if (!isOdd(k)) {
                    addConnection(result, n - 2, 120, 60);
                    return result;
                }
                addConnection(result, n - 2, -120, 300);
                addConnection(result, s + 2 * i + 1 - k, -60, 180);
                // Left out at the end of the stretch: for i = 3, node 42 (k = 1) connects to 40,
                // 33 and 31, but node 48 (k = 7) only to 46 and 27.
                if ((k - 1) / 2 < i) {
                    addConnection(result, s + 2 * i - 1 - k, 0, 240);
                }
                return result;
            }
            if (k <= 4 * i + 4) {
                auto f = k - 2 * i - 3;
                if (f == 0) {
                    addConnection(result, n - 2, -120, 300);
                    return result;
                }
                if (f == 1) {
                    // At the turn, n - 3 is the node that n - 1 has just connected to. For i = 3,
                    // node 50 connects to 48, and node 51 to 48, 27 and 26.
                    addConnection(result, n - 3, -120, 240);
                    addConnection(result, s, -60, 120);
                    addConnection(result, s - 1, 0, 300);
                    return result;
                }
                if (!isOdd(f)) {
                    addConnection(result, n - 2, 120, 60);
                    return result;
                }
                addConnection(result, n - 2, -120, 300);
                // This node was already reached two steps before, at 300 degrees for f == 1 and at
                // 240 after that. The new connection sits 60 degrees lower, hence 240 for f == 3
                // and 180 otherwise.
                addConnection(result, s - f + 2, -60, f == 3 ? 240.0f : 180.0f);
                if ((f - 1) / 2 < i) {
                    addConnection(result, s - f, 0, 240);
                }
                return result;
            }
            if (k <= 5 * i + 4) {
                // A single strand along the earlier nodes, walking down by one per step: for i =
                // 3, nodes 58, 59 and 60 get m = 22, 21 and 20, each with m - 1 as second
                // neighbour.
                auto m = s + 2 * i + 6 - k;
                addConnection(result, m, -120, k == 4 * i + 5 ? 120.0f : 240.0f);
                addConnection(result, m - 1, -60, 300);
                return result;
            }
            if (k == 5 * i + 5) {
                addConnection(result, n - 2, 120, 60);
                return result;
            }
            if (k <= 6 * i + 5) {
                // The way back along the strand just placed: k grows while o falls. For i = 3,
                // node 62 (k = 21) connects to 59 and 58, and node 63 to 58 and 57.
                auto o = w + 10 * i + 9 - k;
                addConnection(result, o + 1, 120, 120);
                addConnection(result, o, 60, 60);
                return result;
            }
            // Last node of the band, k == 6i + 6. It closes onto a node of the same band: node 65
            // onto 56 for i = 3.
            addConnection(result, w + 4 * i + 4, 120, 120);
            return result;
        }

        // In even bands two nodes have just the implicit connection, the first one and the one at
        // the turn.
        if (k == 0 || k == 2 * i + 1) {
            return result;
        }
        if (k <= 2 * i) {
            if (!isOdd(k)) {
                addConnection(result, n - 2, -120, 300);
                return result;
            }
            addConnection(result, n - 2, 120, 60);
            addConnection(result, s + 2 * i + 1 - k, 60, 180);
            // The last odd k finds its third neighbour one id lower than the second instead of
            // two, because the earlier nodes turn there. For i = 2, node 23 connects to 21, 16 and
            // 14, and node 25 to 23, 14 and 13.
            if ((k - 1) / 2 < i - 1) {
                addConnection(result, s + 2 * i - 1 - k, 0, 120);
            } else {
                addConnection(result, s + 2 * i - k, 0, 60);
            }
            return result;
        }
        if (k <= 4 * i + 4) {
            auto l = w - 4 * i;
            if (k == 2 * i + 2) {
                addConnection(result, n - 2, 120, 60);
                addConnection(result, n - 3, 60, 60);
                addConnection(result, l, 0, 120);
                return result;
            }
            if (isOdd(k - 2 * i - 2)) {
                addConnection(result, n - 2, -120, 300);
                return result;
            }
            auto f = k - 2 * i - 3;
            // Integer division moves u down by 2 for every second node. For i = 2, l is 13, and
            // nodes 30, 32 and 34 get u = 13, 11 and 9; the last of them has no third neighbour.
            auto u = l - 2 * (f / 2);
            addConnection(result, n - 2, 120, 60);
            addConnection(result, u, 60, 180);
            if (f / 2 < i) {
                addConnection(result, u - 2, 0, 120);
            }
            return result;
        }
        if (k <= 5 * i + 4) {
            auto m = s + 2 * i + 6 - k;
            addConnection(result, m, 120, k == 4 * i + 5 ? 240.0f : 120.0f);
            addConnection(result, m - 1, 60, 60);
            return result;
        }
        if (k == 5 * i + 5) {
            addConnection(result, n - 2, -120, 300);
            return result;
        }
        if (k <= 6 * i + 5) {
            auto o = w + 10 * i + 9 - k;
            addConnection(result, o + 1, -120, 240);
            addConnection(result, o, -60, 300);
            return result;
        }
        addConnection(result, w + 4 * i + 4, -120, 240);
        return result;
    }

    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForHexagon(ShapeConstructionState& state)
    {
        auto n = state.edgePos++;
        if (n < NumHexagonStartRows) {
            return makeResult(getHexagonStartRow(n));
        }
        return calcHexagonBandConnections(n, calcHexagonRingAngle(n));
    }

    // Repeats a group of three nodes whose turning direction flips from group to group (sign);
    // nodes 0 and 1 come before the first group. nodePos stays fixed for the first two nodes of a
    // group and is moved by the third. Nodes 5 and 6 thus both connect to node 2, node 6 also to
    // node 1, and node 7 to node 5.
    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForTube(ShapeConstructionState& state)
    {
        auto i = state.edgePos++;
        if (i == 0) {
            return makeResult(0);
        }
        if (i == 1) {
            return makeResult(120);
        }
        auto b = i - 2;
        auto sign = isOdd(b / 3) ? -1.0f : 1.0f;
        switch (b % 3) {
        case 0: {
            auto result = makeResult(60 * sign);
            addConnection(result, state.nodePos, 120 * sign, sign < 0 ? 240.0f : (i == 2 ? 60.0f : 120.0f));
            return result;
        }
        case 1: {
            auto result = makeResult(-120 * sign);
            addConnection(result, state.nodePos, 120 * sign, i == 3 ? 120.0f : 180.0f);
            // False only in the first group, where nodePos is still 0 and the id before it would
            // be -1, the mark for no connection.
            if (state.nodePos > 0) {
                addConnection(result, state.nodePos - 1, 60 * sign, sign > 0 ? 60.0f : 300.0f);
            }
            return result;
        }
        default: {
            auto result = makeResult(-60 * sign);
            addConnection(result, b, -120 * sign, sign > 0 ? 300.0f : 60.0f);
            // Here b is the node two before this one, and it becomes the anchor of the next group.
            // It must change only after the first two nodes of this group have used the old one.
            state.nodePos = b;
            return result;
        }
        }
    }

    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForLargeLolli(ShapeConstructionState& state)
    {
        auto i = state.edgePos++;
        // Beyond the head, each node continues straight with only its implicit connection, so the
        // stick can have any length.
        return i < NumLargeLolliRows ? makeResult(getLargeLolliRow(i)) : makeResult(0);
    }

    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForSmallLolli(ShapeConstructionState& state)
    {
        auto i = state.edgePos++;
        return i < NumSmallLolliRows ? makeResult(getSmallLolliRow(i)) : makeResult(0);
    }

    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForZigzag(ShapeConstructionState& state)
    {
        auto i = state.edgePos++;
        auto result = makeResult(0);
        // Eight nodes form one period with two small triangles on opposite sides. Node 2 turns by
        // 120 degrees and node 3 closes the triangle 1, 2, 3; node 6 turns by -120 and node 7
        // closes 5, 6, 7 with mirrored angles. The remaining nodes go straight on.
        switch (i % 8) {
        case 2:
            result.angle = 120;
            break;
        case 3:
            addConnection(result, i - 2, 120, 60);
            break;
        case 6:
            result.angle = -120;
            break;
        case 7:
            addConnection(result, i - 2, -120, 300);
            break;
        default:
            break;
        }
        return result;
    }

    // The data of the next node; a shape value outside 0 ... 7 behaves as GeneShape_Segment.
    KIVO_HOST_DEVICE inline ShapeConstructionResult generateNextConstructionDataForShape(ShapeConstructionState& state, uint32_t shape)
    {
        switch (shape) {
        case GeneShape_Triangle:
            return generateNextConstructionDataForTriangle(state);
        case GeneShape_Rectangle:
            return generateNextConstructionDataForRectangle(state);
        case GeneShape_Hexagon:
            return generateNextConstructionDataForHexagon(state);
        case GeneShape_Tube:
            return generateNextConstructionDataForTube(state);
        case GeneShape_LargeLolli:
            return generateNextConstructionDataForLargeLolli(state);
        case GeneShape_SmallLolli:
            return generateNextConstructionDataForSmallLolli(state);
        case GeneShape_Zigzag:
            return generateNextConstructionDataForZigzag(state);
        default:
            return makeResult(0);
        }
    }
}
