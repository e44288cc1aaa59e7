#pragma once

// The angular sectors between consecutive connections of an object, and whether the neighbours that
// bound a sector close it as a triangle or a quadrangle. Shared by the outline smoothing and the triangle
// extraction of the geometry kernels.

#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

enum SectorKind_
{
    SectorKind_Open,
    SectorKind_Triangle,
    SectorKind_Quadrangle,
};

struct Sector
{
    Object* previous;
    Object* current;
    Object* fourth;  // the quadrangle's fourth corner, else null
    int kind;
};

namespace ObjectSectors
{
    __device__ __inline__ Object* neighbourBefore(Object const* of, Object const* object)
    {
        auto index = of->getConnectionIndex(object);
        if (index < 0) {
            return nullptr;
        }
        return of->connections[(index + of->numConnections - 1) % of->numConnections].object;
    }

    __device__ __inline__ Object* neighbourAfter(Object const* of, Object const* object)
    {
        auto index = of->getConnectionIndex(object);
        if (index < 0) {
            return nullptr;
        }
        return of->connections[(index + 1) % of->numConnections].object;
    }

    // Sector k lies between connection k - 1 and k (cyclically). Connections are kept in the order of their
    // angles; with only two neighbours both sectors are bounded by the same pair, so a sector is closed only
    // when it turns the way of that order (positive cross product of the offsets).
    __device__ __inline__ Sector getSector(Object* object, int k, WorldGeometry const& geometry)
    {
        auto n = object->numConnections;
        Sector result{object->connections[(k + n - 1) % n].object, object->connections[k].object, nullptr, SectorKind_Open};
        auto previousOffset = geometry.getCorrectedDirection(result.previous->pos - object->pos);
        auto currentOffset = geometry.getCorrectedDirection(result.current->pos - object->pos);
        if (previousOffset.x * currentOffset.y - previousOffset.y * currentOffset.x <= 0) {
            return result;
        }
        auto before = neighbourBefore(result.previous, object);
        if (!before) {
            return result;
        }
        if (before == result.current) {
            result.kind = SectorKind_Triangle;
            return result;
        }
        auto after = neighbourAfter(result.current, object);
        if (before == after && before != object) {
            result.fourth = before;
            result.kind = SectorKind_Quadrangle;
        }
        return result;
    }
}
