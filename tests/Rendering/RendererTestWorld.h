#pragma once

#include <cstdint>
#include <utility>

#include "Data/Description/ObjectDesc.h"
#include "Rendering/Interface/RenderView.h"

// The pieces of the small worlds that the renderer tests draw.
inline ObjectDesc createObject(uint64_t id, RealVector2D const& pos, ObjectTypeDesc type, int color = 0)
{
    ObjectDesc result(false);
    result._id = id;
    result._pos = pos;
    result._type = std::move(type);
    result._color = color;
    return result;
}

// The view of the world from the upper left corner at the zoom, one pixel of the size per 1 / zoom world units.
inline RenderView viewOf(RealVector2D const& upperLeft, float zoom, IntVector2D const& size)
{
    RenderView result;
    result.viewSize = size;
    result.zoom = zoom;
    result.rectUpperLeft = upperLeft;
    result.rectLowerRight = upperLeft + RealVector2D{static_cast<float>(size.x), static_cast<float>(size.y)} / zoom;
    return result;
}
