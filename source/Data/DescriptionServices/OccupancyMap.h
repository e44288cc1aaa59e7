#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Base/Vector2D.h"

struct IntVector2DHash
{
    std::size_t operator()(IntVector2D const& cell) const
    {
        auto const h1 = std::hash<int32_t>()(cell.x);
        auto const h2 = std::hash<int32_t>()(cell.y);
        return h1 ^ (h2 + 0x9e3779b9 + (h1 << 6) + (h1 >> 2));
    }
};

// Positions recorded by grid cell. A position's cell is (x, y) truncated toward zero, so cells are 1 wide except
// cell 0 of each axis, which spans -1 < x < 1. Owned by the caller for as long as earlier placements should count.
using OccupancyMap = std::unordered_map<IntVector2D, std::vector<RealVector2D>, IntVector2DHash>;
