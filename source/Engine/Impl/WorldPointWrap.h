#pragma once

#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"

// The edit kernels take the periodic distance between a point that a caller gives and each entity, whose wrap
// loses every digit once the point lies many world sizes away. Such points are wrapped into the world on the
// host first, exactly; a stroke keeps its direction and length, its end moving with its start.
namespace WorldPointWrap
{
    inline float2 wrapPoint(WorldGeometry const& geometry, float2 pos)
    {
        geometry.correctPosition(pos);
        return pos;
    }

    inline void wrapStroke(WorldGeometry const& geometry, float2& start, float2& end)
    {
        auto const stroke = float2{end.x - start.x, end.y - start.y};
        start = wrapPoint(geometry, start);
        end = float2{start.x + stroke.x, start.y + stroke.y};
    }
}
