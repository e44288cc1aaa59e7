#pragma once

// Rounding off single corners of solid outlines in the Objects buffer: two Jacobi iterations, each a pass
// into the smoothing position (scratch) and a pass back into the vertex. A corner is smoothed only where it
// stands out against its two outline neighbours. Included only by the geometry kernels.

#include "Engine/Impl/Kernels/Physics/ObjectSectors.cuh"
#include "Engine/Interface/GeometryVertexData.h"
#include "GeometryHelpers.cuh"

namespace OutlineSmoothing
{
    using namespace GeometryHelpers;

    __device__ __inline__ bool isOutlineSolid(Object const* object)
    {
        return object->type == ObjectType_Solid && object->numConnections >= 2 && object->numConnections <= 5;
    }

    // The point of an object in the current smoothing iteration.
    __device__ __inline__ float2
    smoothingPoint(Object const* object, ObjectVertexData const* vertices, GeometryExtractionContext const& context, bool applyPass)
    {
        auto visible = context.isVisible(object->pos);
        if (applyPass && visible && isOutlineSolid(object)) {
            return getScratchPosition(object);
        }
        if (visible) {
            auto const& vertex = vertices[object->tag];
            return {vertex.pos[0], vertex.pos[1]};
        }
        return object->pos;
    }

    struct CornerAnalysis
    {
        int cornerClass;  // +1 convex, -1 concave, 0 none
        int openSector;
    };

    __device__ __inline__ float unsignedAngle(float2 const& a, float2 const& b)
    {
        auto lengths = CudaMath::length(a) * CudaMath::length(b);
        if (lengths <= 0.0f) {
            return 0.0f;
        }
        auto cosine = (a.x * b.x + a.y * b.y) / lengths;
        cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
        return acosf(cosine);
    }

    __device__ __inline__ CornerAnalysis
    analyzeCorner(Object* object, ObjectVertexData const* vertices, GeometryExtractionContext const& context, bool applyPass, WorldGeometry const& geometry)
    {
        CornerAnalysis result{0, -1};
        if (!isOutlineSolid(object) || !context.isVisible(object->pos)) {
            return result;
        }
        auto point = smoothingPoint(object, vertices, context, applyPass);
        auto closedAngles = 0.0f;
        auto numOpen = 0;
        for (int k = 0; k < object->numConnections; ++k) {
            auto sector = ObjectSectors::getSector(object, k, geometry);
            if (sector.kind == SectorKind_Open) {
                ++numOpen;
                result.openSector = k;
                continue;
            }
            auto previousOffset = periodicDelta(smoothingPoint(sector.previous, vertices, context, applyPass) - point, geometry);
            auto currentOffset = periodicDelta(smoothingPoint(sector.current, vertices, context, applyPass) - point, geometry);
            closedAngles += unsignedAngle(previousOffset, currentOffset);
        }
        if (numOpen != 1) {
            return result;
        }
        constexpr float Tolerance = 0.17f;
        auto outerAngle = 2.0f * Pi - closedAngles;
        if (outerAngle > Pi + Tolerance) {
            result.cornerClass = 1;
        } else if (outerAngle < Pi - Tolerance) {
            result.cornerClass = -1;
        }
        return result;
    }

    __device__ __inline__ float2 smoothOutlinePoint(
        Object* object,
        ObjectVertexData const* vertices,
        GeometryExtractionContext const& context,
        bool applyPass,
        WorldGeometry const& geometry)
    {
        auto point = smoothingPoint(object, vertices, context, applyPass);
        auto corner = analyzeCorner(object, vertices, context, applyPass, geometry);
        if (corner.cornerClass == 0) {
            return point;
        }
        auto n = object->numConnections;
        auto a = object->connections[(corner.openSector + n - 1) % n].object;
        auto b = object->connections[corner.openSector].object;
        if (a->type != ObjectType_Solid || b->type != ObjectType_Solid) {
            return point;
        }
        auto classA = analyzeCorner(a, vertices, context, applyPass, geometry).cornerClass;
        auto classB = analyzeCorner(b, vertices, context, applyPass, geometry).cornerClass;
        if (classA == corner.cornerClass && classB == corner.cornerClass) {
            return point;
        }
        auto offsetA = periodicDelta(smoothingPoint(a, vertices, context, applyPass) - point, geometry);
        auto offsetB = periodicDelta(smoothingPoint(b, vertices, context, applyPass) - point, geometry);
        auto smoothed = point + (offsetA + offsetB) * 0.25f;
        auto shift = periodicDelta(smoothed - object->pos, geometry);
        auto shiftLength = CudaMath::length(shift);
        constexpr float MaxShift = 0.5f;
        if (shiftLength > MaxShift) {
            smoothed = object->pos + shift * (MaxShift / shiftLength);
        }
        return smoothed;
    }
}
