#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "WrappedScanCells.cuh"

// The first crossing of a connection segment between two solids by a point in the time span of a trace.
struct WallHit
{
    float t;                 // fraction of the traced step, WallSegmentTrace::NoHit = none
    float2 normal;           // unit normal of the segment, on the side the point comes from
    float2 segmentVelocity;  // velocity of the segment where it is hit
};

// Walls are the connections between solids: a point that moves across such a segment within a step bounces
// off it instead of passing. Energy particles trace their paths against every such segment, other objects
// against those between two static solids.
//
// The maths (a = segment start - point and d = segment end - segment start at the start of the trace, q = the
// point's step relative to the segment, D = q x d): the point reaches the segment's line at t = (a x d) / D of
// its step, where the line is crossed at u = (a x q) / D of the segment.
class WallSegmentTrace
{
public:
    static constexpr float NoHit = 2.0f;
    // Keeps a bounced point off the segment it hit, so the next trace does not find the same hit at t = 0.
    static constexpr float BounceOffset = 0.01f;
    // A step that ends this close in front of a segment still hits it, so that no step ends on a segment.
    // Smaller than the bounce offset, so that a bounced point always ends in front of the segment.
    static constexpr float Tolerance = BounceOffset / 2;
    // Rounding can leave a point on a segment or a hair behind it; within this distance it still hits from
    // the side it moves away from. Far below Tolerance: a point that lies this close in front of a segment
    // and moves away from it cannot be told from one behind it, and would be bounced through the wall. Bounced
    // points and ends of steps keep farther off every segment they come near.
    static constexpr float BehindTolerance = Tolerance / 50;
    static constexpr float MaxScanRadius = 8.0f;
    // The cells that a scan of MaxScanRadius spans per side; the rounding of a far centre may add one.
    static constexpr int MaxScanSide = 2 * static_cast<int>(MaxScanRadius) + 2;
    static constexpr int MaxRecordsPerCell = 10;

    // Half the side of the square around the middle of a step that holds every segment the step may cross.
    __device__ __inline__ static float calcScanRadius(SimulationData& data, float2 const& step)
    {
        return fminf(data.solidGrid.calcSolidSearchRadius() + CudaMath::length(step) / 2, MaxScanRadius);
    }

    // The longest step whose square fits the scan. Solids that reach almost as far as the scan (far longer
    // connections than walls have) still leave one unit.
    __device__ __inline__ static float calcMaxTracedLength(SimulationData& data)
    {
        return fmaxf(2 * (MaxScanRadius - data.solidGrid.calcSolidSearchRadius()), 1.0f);
    }

    __device__ __inline__ static bool fitsOneScan(SimulationData& data, float2 const& step)
    {
        return CudaMath::lengthSquared(step) <= calcMaxTracedLength(data) * calcMaxTracedLength(data);
    }

    // Calls visit(start, end) for the connections between two solids (between two static solids with
    // OnlyStatic) of the solids in the cells within radius of center. The cells are shared out over numLanes
    // lanes, and this lane takes its share. A segment is visited from both of its ends. In a world smaller
    // than the scanned square, a lane visits each world cell once: a second visit would find the same hits,
    // none earlier than at the first.
    template <bool OnlyStatic, typename Visit>
    __device__ __inline__ static void forEachSegmentNear(SimulationData& data, float2 const& center, float radius, int lane, int numLanes, Visit const& visit)
    {
        CUDA_CHECK(radius <= MaxScanRadius);
        auto minX = floorInt(center.x - radius);
        auto minY = floorInt(center.y - radius);
        auto sizeX = floorInt(center.x + radius) - minX + 1;
        auto sizeY = floorInt(center.y + radius) - minY + 1;
        WrappedScanCells<MaxScanSide> scannedCells(sizeX, sizeY, data.worldGeometry.width, data.worldGeometry.height);
        auto records = data.objectGrid.getRecords();
        for (int cell = lane; cell < sizeX * sizeY; cell += numLanes) {
            auto x = minX + cell % sizeX;
            auto y = minY + cell / sizeX;
            auto nearestX = fminf(fmaxf(center.x, toFloat(x)), toFloat(x + 1));
            auto nearestY = fminf(fmaxf(center.y, toFloat(y)), toFloat(y + 1));
            auto dx = center.x - nearestX;
            auto dy = center.y - nearestY;
            if (dx * dx + dy * dy > radius * radius || !data.solidGrid.hasSolid(x, y) || !scannedCells.meetFirstTime(cell % sizeX, cell / sizeX)) {
                continue;
            }
            auto recordIndex = data.objectGrid.getFirstIndex(x, y);
            for (int visited = 0; visited < MaxRecordsPerCell && recordIndex != -1; ++visited) {
                auto const& record = records[recordIndex];
                if (record.type == ObjectType_Solid && record.numConnections > 0 && (!OnlyStatic || (record.flags & ObjectFlags_Static) != 0)) {
                    auto solid = record.object;
                    for (int i = 0; i < solid->numConnections; ++i) {
                        auto other = solid->connections[i].object;
                        if (other->type == ObjectType_Solid && (!OnlyStatic || other->isStatic())) {
                            visit(solid, other);
                        }
                    }
                }
                recordIndex = record.next;
            }
        }
    }

    // The hit of one segment (toStart = a, segment = d, relativeStep = q) whose ends move with startVelocity
    // and endVelocity, or t = NoHit.
    __device__ __inline__ static WallHit
    calcHit(float2 const& toStart, float2 const& segment, float2 const& relativeStep, float2 const& startVelocity, float2 const& endVelocity)
    {
        WallHit result{NoHit, {0, 0}, {0, 0}};
        auto denominator = CudaMath::cross(relativeStep, segment);
        if (denominator == 0) {
            return result;
        }
        auto t = CudaMath::cross(toStart, segment) / denominator;
        auto u = CudaMath::cross(toStart, relativeStep) / denominator;
        auto segmentLength = CudaMath::length(segment);
        // The tolerances in fractions of the step (the step comes |D| / |d| closer to the line) and of the segment.
        auto toleranceOfStep = Tolerance * segmentLength / fabsf(denominator);
        auto behindToleranceOfStep = BehindTolerance * segmentLength / fabsf(denominator);
        auto toleranceOfSegment = Tolerance / segmentLength;
        if (!(t > -behindToleranceOfStep && t <= 1 + toleranceOfStep && u >= -toleranceOfSegment && u <= 1 + toleranceOfSegment)) {
            return result;
        }
        result.t = fminf(fmaxf(t, 0.0f), 1.0f);
        result.segmentVelocity = startVelocity + (endVelocity - startVelocity) * fminf(fmaxf(u, 0.0f), 1.0f);
        result.normal = float2{-segment.y, segment.x} / segmentLength;
        if (denominator < 0) {
            result.normal = -result.normal;
        }
        return result;
    }

    // Where a point that met a segment stops, from the hit point: BounceOffset in front of the segment, reached
    // by going back along the way it came (relativeStep, hit at the fraction t of it). That way crosses no
    // segment before the first hit, whereas a push along the normal can put a point that met the segment
    // beside a joint behind the neighbouring segment. Only what a short way (a point that started closer)
    // leaves of the offset is pushed along the normal, and all of it when the point did not come closer (a
    // moving segment met it).
    __device__ __inline__ static float2 calcStopOffset(float2 const& relativeStep, WallHit const& hit)
    {
        auto approach = -CudaMath::dot(relativeStep, hit.normal);
        if (!(approach > 0)) {
            return hit.normal * BounceOffset;
        }
        auto fraction = fminf(BounceOffset / approach, hit.t);
        return hit.normal * fmaxf(BounceOffset - fraction * approach, 0.0f) - relativeStep * fraction;
    }

    // Where a point placed at pos + displacement in an instant ends: in front of the first connection between
    // solids that the displacement crosses (the segments stand where they are), wrapped into the world. For the
    // halves of a split and the particles that a cell releases beside it.
    __device__ __inline__ static float2 moveUpToWalls(SimulationData& data, float2 const& pos, float2 const& displacement)
    {
        auto const& geometry = data.worldGeometry;
        auto result = pos + displacement;
        auto center = pos + displacement / 2;
        auto radius = calcScanRadius(data, displacement);
        if (data.solidGrid.hasSolid(center, radius)) {
            WallHit first{NoHit, {0, 0}, {0, 0}};
            forEachSegmentNear<false>(data, center, radius, 0, 1, [&](Object* solid, Object* other) {
                auto toStart = geometry.getCorrectedDirection(solid->pos - pos);
                auto segment = geometry.getCorrectedDirection(other->pos - solid->pos);
                auto hit = calcHit(toStart, segment, displacement, solid->vel, other->vel);
                if (hit.t < first.t) {
                    first = hit;
                }
            });
            if (first.t != NoHit) {
                result = pos + displacement * first.t + calcStopOffset(displacement, first);
            }
        }
        geometry.correctPosition(result);
        return result;
    }

    // The velocity relative to the segment is mirrored at it.
    __device__ __inline__ static float2 reflect(float2 const& velocity, WallHit const& hit)
    {
        auto relativeVelocity = velocity - hit.segmentVelocity;
        return relativeVelocity - hit.normal * (2 * CudaMath::dot(relativeVelocity, hit.normal)) + hit.segmentVelocity;
    }
};
