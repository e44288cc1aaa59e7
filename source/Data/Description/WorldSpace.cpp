/*
 * Handles positions in a world that wraps around, each axis on its own.
 */
#include "WorldSpace.h"

#include <cmath>
#include <cstdint>

#include "Base/Math.h"
#include "PeriodicCoordinate.h"

namespace
{
    float periodicOffsetCoordinate(float p, float q, float size)
    {
        // Half a size makes this the nearest whole number of worlds: p = 95, q = 5, size = 100
        // gives 140 - 40 = 100, and q + 100 is 10 from p.
        auto shifted = (p - q) + size / 2;
        return shifted - Math::modulo(shifted, size);
    }
}

WorldSpace::WorldSpace(IntVector2D const& worldSize)
    : _size(worldSize)
    , _realSize{static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)}
{}

RealVector2D WorldSpace::correctPosition(RealVector2D const& pos) const
{
    return {PeriodicCoordinate::wrap(pos.x, _size.x, _realSize.x), PeriodicCoordinate::wrap(pos.y, _size.y, _realSize.y)};
}

RealVector2D WorldSpace::periodicOffset(RealVector2D const& p, RealVector2D const& q) const
{
    return {periodicOffsetCoordinate(p.x, q.x, _realSize.x), periodicOffsetCoordinate(p.y, q.y, _realSize.y)};
}
