#pragma once

#include <cstdint>

#include "Base.cuh"
#include "Data/Description/GeneShape.h"
#include "EntityEnums.cuh"

// Angles and additional connections of one node of a shaped section. Node ids count from the first node
// of the section; the connection to the preceding node is implicit and never listed. Named apart from the
// host's generator of the descriptions because both live in the same program on this backend.
struct CudaShapeGeneratorResult
{
    float angle;
    int32_t numRequiredAdditionalConnections;
    int32_t requiredNodeIds[3];  // -1 = none
    float angleOnNewCell[3];
    float angleOnReferencedCell[3];
};

namespace CudaShapeGeneratorTables
{
    struct RequiredConnection
    {
        int32_t nodeId;
        float angleOnNewCell;
        float angleOnReferencedCell;
    };

    struct Row
    {
        float angle;
        int32_t numConnections;
        RequiredConnection connections[3];
    };

    // Nodes 0 ... 21 of the hexagon: the first two rings, before the regular bands take over.
    static __device__ constexpr Row HexagonStart[] = {
        {0, 0, {}},
        {60, 0, {}},
        {60, 0, {}},
        {120, 0, {}},
        {-120, 3, {{2, 120, 60}, {1, 60, 60}, {0, 0, 60}}},
        {120, 1, {{3, -120, 300}}},
        {-120, 2, {{4, 120, 60}, {0, 60, 120}}},
        {-60, 1, {{5, -120, 300}}},
        {0, 1, {{5, -120, 240}}},
        {-120, 0, {}},
        {120, 3, {{8, -120, 300}, {5, -60, 180}, {3, 0, 240}}},
        {-120, 1, {{9, 120, 60}}},
        {120, 2, {{10, -120, 300}, {3, -60, 180}}},
        {-120, 1, {{11, 120, 60}}},
        {-60, 1, {{12, -120, 300}}},
        {120, 3, {{12, -120, 240}, {3, -60, 120}, {2, 0, 300}}},
        {-120, 1, {{14, 120, 60}}},
        {0, 2, {{15, -120, 300}, {2, -60, 240}}},
        {120, 2, {{2, -120, 180}, {1, -60, 300}}},
        {60, 1, {{17, 120, 60}}},
        {0, 2, {{17, 120, 120}, {16, 60, 60}}},
        {0, 1, {{16, 120, 120}}},
    };

    static __device__ constexpr Row LargeLolli[] = {
        {0, 0, {}},
        {120, 0, {}},
        {60, 1, {{0, 120, 60}}},
        {-60, 1, {{0, 120, 120}}},
        {-120, 0, {}},
        {0, 2, {{3, -120, 300}, {2, -60, 300}}},
        {-60, 1, {{2, -120, 240}}},
        {0, 2, {{2, -120, 180}, {1, -60, 300}}},
        {120, 1, {{1, -120, 240}}},
        {0, 1, {{7, 120, 60}}},
        {120, 0, {}},
        {-120, 3, {{9, 120, 60}, {7, 60, 120}, {6, 0, 60}}},
        {120, 1, {{10, -120, 300}}},
        {0, 2, {{11, 120, 60}, {6, 60, 120}}},
        {0, 2, {{6, 120, 180}, {5, 60, 60}}},
        {-120, 2, {{5, 120, 120}, {4, 60, 60}}},
        {-60, 1, {{14, -120, 300}}},
        {0, 2, {{14, -120, 240}, {13, -60, 300}}},
        {60, 2, {{13, -120, 240}, {12, -60, 300}}},
    };

    static __device__ constexpr Row SmallLolli[] = {
        {0, 0, {}},
        {60, 0, {}},
        {120, 0, {}},
        {0, 2, {{1, 120, 60}, {0, 60, 60}}},
        {-120, 1, {{0, 120, 120}}},
        {-60, 1, {{3, -120, 300}}},
        {60, 2, {{3, -120, 240}, {2, -60, 300}}},
    };

    constexpr int32_t NumHexagonStartRows = sizeof(HexagonStart) / sizeof(Row);
    constexpr int32_t NumLargeLolliRows = sizeof(LargeLolli) / sizeof(Row);
    constexpr int32_t NumSmallLolliRows = sizeof(SmallLolli) / sizeof(Row);
}

// Steps through the nodes of a gene in order and yields each node's construction data. The state is the
// three counters of the current section; a node that restarts construction starts a new section.
class CudaShapeGenerator
{
public:
    __device__ __inline__ void init(uint32_t shape)
    {
        _shape = shape;
        _c0 = 0;
        _c1 = 0;
        _c2 = 0;
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionData(int nodeIndex, bool restartConstruction)
    {
        if (restartConstruction && nodeIndex != 0) {
            _c0 = 0;
            _c1 = 0;
            _c2 = 0;
        }
        return generateNextConstructionDataForShape();
    }

private:
    using Row = CudaShapeGeneratorTables::Row;

    __device__ __inline__ static CudaShapeGeneratorResult makeResult(float angle)
    {
        CudaShapeGeneratorResult result;
        result.angle = angle;
        result.numRequiredAdditionalConnections = 0;
        for (int i = 0; i < 3; ++i) {
            result.requiredNodeIds[i] = -1;
            result.angleOnNewCell[i] = 0;
            result.angleOnReferencedCell[i] = 0;
        }
        return result;
    }

    __device__ __inline__ static void addConnection(CudaShapeGeneratorResult& result, int32_t nodeId, float angleOnNewCell, float angleOnReferencedCell)
    {
        auto index = result.numRequiredAdditionalConnections++;
        result.requiredNodeIds[index] = nodeId;
        result.angleOnNewCell[index] = angleOnNewCell;
        result.angleOnReferencedCell[index] = angleOnReferencedCell;
    }

    __device__ __inline__ static CudaShapeGeneratorResult makeResult(Row const& row)
    {
        auto result = makeResult(row.angle);
        for (int i = 0; i < row.numConnections; ++i) {
            addConnection(result, row.connections[i].nodeId, row.connections[i].angleOnNewCell, row.connections[i].angleOnReferencedCell);
        }
        return result;
    }

    __device__ __inline__ static bool isOdd(int32_t value) { return value % 2 != 0; }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForShape()
    {
        switch (_shape) {
        case GeneShape_Triangle:
            return generateNextConstructionDataForTriangle();
        case GeneShape_Rectangle:
            return generateNextConstructionDataForRectangle();
        case GeneShape_Hexagon:
            return generateNextConstructionDataForHexagon();
        case GeneShape_Tube:
            return generateNextConstructionDataForTube();
        case GeneShape_LargeLolli:
            return generateNextConstructionDataForLargeLolli();
        case GeneShape_SmallLolli:
            return generateNextConstructionDataForSmallLolli();
        case GeneShape_Zigzag:
            return generateNextConstructionDataForZigzag();
        default:
            return makeResult(0);
        }
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForTriangle()
    {
        auto edgePos = _c0;
        auto edge = _c1;
        auto edgeLength = edge > 1 ? edge : 1;
        auto oddEdge = isOdd(edge);

        CudaShapeGeneratorResult result;
        if (edge == 0) {
            result = makeResult(edgePos == edgeLength ? 120.0f : 0.0f);
        } else if (edgePos < edgeLength - 1) {
            result = makeResult(0);
            if (oddEdge) {
                addConnection(result, _c2, 120, edgePos == 0 ? 60.0f : 120.0f);
                addConnection(result, _c2 - 1, 60, 60);
            } else {
                addConnection(result, _c2, -120, edgePos == 0 ? 300.0f : 240.0f);
                addConnection(result, _c2 - 1, -60, 300);
            }
            --_c2;
        } else if (edgePos == edgeLength - 1) {
            if (oddEdge) {
                result = makeResult(-60);
                addConnection(result, _c2, 120, edge == 1 ? 60.0f : 120.0f);
            } else {
                result = makeResult(60);
                addConnection(result, _c2, -120, 240);
            }
        } else {
            result = makeResult(oddEdge ? -120.0f : 120.0f);
        }

        ++_c0;
        if (edgePos == edgeLength) {
            _c0 = 0;
            _c1 = edge + 1;
            _c2 = (edge + 1) * (edge + 2) / 2 - 1;
        }
        return result;
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForRectangle()
    {
        auto edgePos = _c0;
        auto edge = _c1;
        auto oddEdge = isOdd(edge);

        CudaShapeGeneratorResult result;
        if (edge == 0) {
            result = makeResult(0);
        } else if (edgePos == 0 || edgePos == edge) {
            result = makeResult(oddEdge ? 90.0f : -90.0f);
        } else {
            auto edgeAngle = oddEdge ? 90.0f : -90.0f;
            auto angleOnReferencedCell = edge != 1 && edgePos == edge + 1 ? 180.0f : (oddEdge ? 90.0f : 270.0f);
            result = makeResult(edgePos == 2 * edge ? -edgeAngle : 0.0f);
            addConnection(result, _c2, edgeAngle, angleOnReferencedCell);
            if (edgePos != edge - 1) {
                --_c2;
            }
        }

        ++_c0;
        if (edgePos >= 2 * edge) {
            _c0 = 0;
            _c1 = edge + 1;
            if (edge > 0) {
                _c2 = (edge + 1) * (edge + 1) - 2;
            }
        }
        return result;
    }

    // Angle of hexagon node n >= 22: nodes are counted ring by ring around the centre.
    __device__ __inline__ static float calcHexagonRingAngle(int32_t n)
    {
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
    __device__ __inline__ static CudaShapeGeneratorResult calcHexagonBandConnections(int32_t n, float angle)
    {
        int32_t i = 2;
        while ((3 * i + 4) * (i + 2) < n) {
            ++i;
        }
        auto w = (3 * i + 1) * (i + 1);
        auto k = n - w - 1;
        auto s = 3 * i * i;
        auto result = makeResult(angle);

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
                addConnection(result, s - f + 2, -60, f == 3 ? 240.0f : 180.0f);
                if ((f - 1) / 2 < i) {
                    addConnection(result, s - f, 0, 240);
                }
                return result;
            }
            if (k <= 5 * i + 4) {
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
                auto o = w + 10 * i + 9 - k;
                addConnection(result, o + 1, 120, 120);
                addConnection(result, o, 60, 60);
                return result;
            }
            addConnection(result, w + 4 * i + 4, 120, 120);
            return result;
        }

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

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForHexagon()
    {
        auto n = _c0++;
        if (n < CudaShapeGeneratorTables::NumHexagonStartRows) {
            return makeResult(CudaShapeGeneratorTables::HexagonStart[n]);
        }
        return calcHexagonBandConnections(n, calcHexagonRingAngle(n));
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForTube()
    {
        auto i = _c0++;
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
            addConnection(result, _c2, 120 * sign, sign < 0 ? 240.0f : (i == 2 ? 60.0f : 120.0f));
            return result;
        }
        case 1: {
            auto result = makeResult(-120 * sign);
            addConnection(result, _c2, 120 * sign, i == 3 ? 120.0f : 180.0f);
            if (_c2 > 0) {
                addConnection(result, _c2 - 1, 60 * sign, sign > 0 ? 60.0f : 300.0f);
            }
            return result;
        }
        default: {
            auto result = makeResult(-60 * sign);
            addConnection(result, b, -120 * sign, sign > 0 ? 300.0f : 60.0f);
            _c2 = b;
            return result;
        }
        }
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForLargeLolli()
    {
        auto i = _c0++;
        return i < CudaShapeGeneratorTables::NumLargeLolliRows ? makeResult(CudaShapeGeneratorTables::LargeLolli[i]) : makeResult(0);
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForSmallLolli()
    {
        auto i = _c0++;
        return i < CudaShapeGeneratorTables::NumSmallLolliRows ? makeResult(CudaShapeGeneratorTables::SmallLolli[i]) : makeResult(0);
    }

    __device__ __inline__ CudaShapeGeneratorResult generateNextConstructionDataForZigzag()
    {
        auto i = _c0++;
        auto result = makeResult(0);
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

    uint32_t _shape;
    int32_t _c0;
    int32_t _c1;
    int32_t _c2;
};
