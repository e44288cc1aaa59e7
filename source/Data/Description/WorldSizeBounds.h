#pragma once

#include "Base/Vector2D.h"

// The world sizes the engine is run with: the world tools offer this range, and a loaded world outside it is
// refused (a zero extent divides by zero in the grids, a negative one writes outside them).
namespace WorldSizeBounds
{
    constexpr int MinExtent = 1;
    constexpr int MaxExtent = 10000;

    constexpr bool contains(IntVector2D const& size)
    {
        return size.x >= MinExtent && size.x <= MaxExtent && size.y >= MinExtent && size.y <= MaxExtent;
    }
}
