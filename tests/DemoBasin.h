#pragma once

#include <algorithm>

#include "Data/Description/ContentDesc.h"

// The closed basin of the bundled demo world, whose walls are its only static content.
struct DemoBasin
{
    RealVector2D min{1e9f, 1e9f};
    RealVector2D max{-1e9f, -1e9f};

    static DemoBasin of(ContentDesc const& content)
    {
        DemoBasin result;
        for (auto const& object : content._objects) {
            if (object._isStatic) {
                result.min = {std::min(result.min.x, object._pos.x), std::min(result.min.y, object._pos.y)};
                result.max = {std::max(result.max.x, object._pos.x), std::max(result.max.y, object._pos.y)};
            }
        }
        return result;
    }

    bool containsStrictly(RealVector2D const& pos) const { return pos.x > min.x && pos.x < max.x && pos.y > min.y && pos.y < max.y; }
};
