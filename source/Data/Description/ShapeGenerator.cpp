#include "ShapeGenerator.h"

#include <initializer_list>

namespace
{
    struct RequiredConnection
    {
        int32_t nodeIndex;
        float angle1;
        float angle2;
    };

    ShapeGeneratorResult makeResult(float angle, std::initializer_list<RequiredConnection> connections = {})
    {
        ShapeGeneratorResult result;
        result.angle = angle;
        for (auto const& connection : connections) {
            auto index = result.numRequiredAdditionalConnections++;
            result.requiredNodeIds[index] = connection.nodeIndex;
            result.requiredAngles1[index] = connection.angle1;
            result.requiredAngles2[index] = connection.angle2;
        }
        return result;
    }

    struct TableRow
    {
        float angle;
        int32_t numConnections;
        RequiredConnection connections[3];
    };

    ShapeGeneratorResult makeResult(TableRow const& row)
    {
        ShapeGeneratorResult result;
        result.angle = row.angle;
        result.numRequiredAdditionalConnections = row.numConnections;
        for (int32_t i = 0; i < row.numConnections; ++i) {
            result.requiredNodeIds[i] = row.connections[i].nodeIndex;
            result.requiredAngles1[i] = row.connections[i].angle1;
            result.requiredAngles2[i] = row.connections[i].angle2;
        }
        return result;
    }

    // Nodes 0 ... 21 of the hexagon: the first two rings, before the regular bands take over.
    constexpr TableRow HexagonStart[] = {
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

    constexpr TableRow LargeLolli[] = {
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

    constexpr TableRow SmallLolli[] = {
        {0, 0, {}},
        {60, 0, {}},
        {120, 0, {}},
        {0, 2, {{1, 120, 60}, {0, 60, 60}}},
        {-120, 1, {{0, 120, 120}}},
        {-60, 1, {{3, -120, 300}}},
        {60, 2, {{3, -120, 240}, {2, -60, 300}}},
    };

    bool isOdd(int32_t value)
    {
        return value % 2 != 0;
    }

    // Angle of hexagon node n >= 22: nodes are counted ring by ring around the centre.
    float calcHexagonRingAngle(int32_t n)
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

    // Connections of hexagon node n >= 22: nodes are counted band by band, each band holding 6i + 7 nodes.
    ShapeGeneratorResult calcHexagonBandConnections(int32_t n, float angle)
    {
        int32_t i = 2;
        while ((3 * i + 4) * (i + 2) < n) {
            ++i;
        }
        auto w = (3 * i + 1) * (i + 1);
        auto k = n - w - 1;
        auto s = 3 * i * i;

        if (isOdd(i)) {
            if (k == 0) {
                return makeResult(angle);
            }
            if (k <= 2 * i + 2) {
                if (!isOdd(k)) {
                    return makeResult(angle, {{n - 2, 120, 60}});
                }
                if ((k - 1) / 2 < i) {
                    return makeResult(angle, {{n - 2, -120, 300}, {s + 2 * i + 1 - k, -60, 180}, {s + 2 * i - 1 - k, 0, 240}});
                }
                return makeResult(angle, {{n - 2, -120, 300}, {s + 2 * i + 1 - k, -60, 180}});
            }
            if (k <= 4 * i + 4) {
                auto f = k - 2 * i - 3;
                if (f == 0) {
                    return makeResult(angle, {{n - 2, -120, 300}});
                }
                if (f == 1) {
                    return makeResult(angle, {{n - 3, -120, 240}, {s, -60, 120}, {s - 1, 0, 300}});
                }
                if (!isOdd(f)) {
                    return makeResult(angle, {{n - 2, 120, 60}});
                }
                auto secondAngle2 = f == 3 ? 240.0f : 180.0f;
                if ((f - 1) / 2 < i) {
                    return makeResult(angle, {{n - 2, -120, 300}, {s - f + 2, -60, secondAngle2}, {s - f, 0, 240}});
                }
                return makeResult(angle, {{n - 2, -120, 300}, {s - f + 2, -60, secondAngle2}});
            }
            if (k <= 5 * i + 4) {
                auto m = s + 2 * i + 6 - k;
                return makeResult(angle, {{m, -120, k == 4 * i + 5 ? 120.0f : 240.0f}, {m - 1, -60, 300}});
            }
            if (k == 5 * i + 5) {
                return makeResult(angle, {{n - 2, 120, 60}});
            }
            if (k <= 6 * i + 5) {
                auto o = w + 10 * i + 9 - k;
                return makeResult(angle, {{o + 1, 120, 120}, {o, 60, 60}});
            }
            return makeResult(angle, {{w + 4 * i + 4, 120, 120}});
        }

        if (k == 0 || k == 2 * i + 1) {
            return makeResult(angle);
        }
        if (k <= 2 * i) {
            if (!isOdd(k)) {
                return makeResult(angle, {{n - 2, -120, 300}});
            }
            if ((k - 1) / 2 < i - 1) {
                return makeResult(angle, {{n - 2, 120, 60}, {s + 2 * i + 1 - k, 60, 180}, {s + 2 * i - 1 - k, 0, 120}});
            }
            return makeResult(angle, {{n - 2, 120, 60}, {s + 2 * i + 1 - k, 60, 180}, {s + 2 * i - k, 0, 60}});
        }
        if (k <= 4 * i + 4) {
            auto l = w - 4 * i;
            if (k == 2 * i + 2) {
                return makeResult(angle, {{n - 2, 120, 60}, {n - 3, 60, 60}, {l, 0, 120}});
            }
            if (isOdd(k - 2 * i - 2)) {
                return makeResult(angle, {{n - 2, -120, 300}});
            }
            auto f = k - 2 * i - 3;
            auto u = l - 2 * (f / 2);
            if (f / 2 < i) {
                return makeResult(angle, {{n - 2, 120, 60}, {u, 60, 180}, {u - 2, 0, 120}});
            }
            return makeResult(angle, {{n - 2, 120, 60}, {u, 60, 180}});
        }
        if (k <= 5 * i + 4) {
            auto m = s + 2 * i + 6 - k;
            return makeResult(angle, {{m, 120, k == 4 * i + 5 ? 240.0f : 120.0f}, {m - 1, 60, 60}});
        }
        if (k == 5 * i + 5) {
            return makeResult(angle, {{n - 2, -120, 300}});
        }
        if (k <= 6 * i + 5) {
            auto o = w + 10 * i + 9 - k;
            return makeResult(angle, {{o + 1, -120, 240}, {o, -60, 300}});
        }
        return makeResult(angle, {{w + 4 * i + 4, -120, 240}});
    }
}

ShapeGeneratorResult ShapeGenerator::generateNextConstructionData(GeneShape shape)
{
    switch (shape) {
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

ShapeGeneratorResult ShapeGenerator::generateNextConstructionDataForTriangle()
{
    auto edgePos = _edgePos;
    auto processedEdges = _processedEdges;
    auto edgeLength = processedEdges > 1 ? processedEdges : 1;
    auto oddEdge = isOdd(processedEdges);

    ShapeGeneratorResult result;
    if (processedEdges == 0) {
        result = makeResult(edgePos == edgeLength ? 120.0f : 0.0f);
    } else if (edgePos < edgeLength - 1) {
        if (oddEdge) {
            result = makeResult(0, {{_nodePos, 120, edgePos == 0 ? 60.0f : 120.0f}, {_nodePos - 1, 60, 60}});
        } else {
            result = makeResult(0, {{_nodePos, -120, edgePos == 0 ? 300.0f : 240.0f}, {_nodePos - 1, -60, 300}});
        }
        --_nodePos;
    } else if (edgePos == edgeLength - 1) {
        if (oddEdge) {
            result = makeResult(-60, {{_nodePos, 120, processedEdges == 1 ? 60.0f : 120.0f}});
        } else {
            result = makeResult(60, {{_nodePos, -120, 240}});
        }
    } else {
        result = makeResult(oddEdge ? -120.0f : 120.0f);
    }

    ++_edgePos;
    if (edgePos == edgeLength) {
        _edgePos = 0;
        _processedEdges = processedEdges + 1;
        _nodePos = (processedEdges + 1) * (processedEdges + 2) / 2 - 1;
    }
    return result;
}

ShapeGeneratorResult ShapeGenerator::generateNextConstructionDataForRectangle()
{
    auto edgePos = _edgePos;
    auto processedEdges = _processedEdges;
    auto oddEdge = isOdd(processedEdges);

    ShapeGeneratorResult result;
    if (processedEdges == 0) {
        result = makeResult(0);
    } else if (edgePos == 0 || edgePos == processedEdges) {
        result = makeResult(oddEdge ? 90.0f : -90.0f);
    } else {
        auto edgeAngle = oddEdge ? 90.0f : -90.0f;
        auto angle2 = processedEdges != 1 && edgePos == processedEdges + 1 ? 180.0f : (oddEdge ? 90.0f : 270.0f);
        result = makeResult(edgePos == 2 * processedEdges ? -edgeAngle : 0.0f, {{_nodePos, edgeAngle, angle2}});
        if (edgePos != processedEdges - 1) {
            --_nodePos;
        }
    }

    ++_edgePos;
    if (edgePos >= 2 * processedEdges) {
        _edgePos = 0;
        _processedEdges = processedEdges + 1;
        if (processedEdges > 0) {
            _nodePos = (processedEdges + 1) * (processedEdges + 1) - 2;
        }
    }
    return result;
}

ShapeGeneratorResult ShapeGenerator::generateNextConstructionDataForHexagon()
{
    auto n = _edgePos++;
    if (n <= 21) {
        return makeResult(HexagonStart[n]);
    }
    return calcHexagonBandConnections(n, calcHexagonRingAngle(n));
}

ShapeGeneratorResult ShapeGenerator::generateNextConstructionDataForTube()
{
    auto a = _edgePos++;
    if (a == 0) {
        return makeResult(0);
    }
    if (a == 1) {
        return makeResult(120);
    }
    auto b = a - 2;
    auto sign = isOdd(b / 3) ? -1.0f : 1.0f;
    switch (b % 3) {
    case 0: {
        auto angle2 = sign < 0 ? 240.0f : (a == 2 ? 60.0f : 120.0f);
        return makeResult(60 * sign, {{_nodePos, 120 * sign, angle2}});
    }
    case 1: {
        auto angle2 = a == 3 ? 120.0f : 180.0f;
        if (_nodePos > 0) {
            return makeResult(-120 * sign, {{_nodePos, 120 * sign, angle2}, {_nodePos - 1, 60 * sign, sign > 0 ? 60.0f : 300.0f}});
        }
        return makeResult(-120 * sign, {{_nodePos, 120 * sign, angle2}});
    }
    default: {
        auto result = makeResult(-60 * sign, {{b, -120 * sign, sign > 0 ? 300.0f : 60.0f}});
        _nodePos = b;
        return result;
    }
    }
}

ShapeGeneratorResult ShapeGenerator::generateNextConstructionDataForLargeLolli()
{
    auto n = _edgePos++;
    if (n < static_cast<int32_t>(std::size(LargeLolli))) {
        return makeResult(LargeLolli[n]);
    }
    return makeResult(0);
}

ShapeGeneratorResult ShapeGenerator::generateNextConstructionDataForSmallLolli()
{
    auto n = _edgePos++;
    if (n < static_cast<int32_t>(std::size(SmallLolli))) {
        return makeResult(SmallLolli[n]);
    }
    return makeResult(0);
}

ShapeGeneratorResult ShapeGenerator::generateNextConstructionDataForZigzag()
{
    auto n = _edgePos++;
    switch (n % 8) {
    case 2:
        return makeResult(120);
    case 3:
        return makeResult(0, {{n - 2, 120, 60}});
    case 6:
        return makeResult(-120);
    case 7:
        return makeResult(0, {{n - 2, -120, 300}});
    default:
        return makeResult(0);
    }
}
