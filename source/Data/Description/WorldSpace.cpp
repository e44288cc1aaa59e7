#include "WorldSpace.h"

#include <cmath>
#include <cstdint>

#include "Base/Math.h"
#include "FarCoordinate.h"

namespace
{
    // Beyond 2^63 the integer part of a coordinate no longer fits the int64_t below: a far one is reduced first.
    float correctCoordinate(float value, int32_t size)
    {
        if (std::abs(value) >= FarCoordinateLimit) {
            value = std::fmod(value, static_cast<float>(size));
        }
        auto integerPart = static_cast<int64_t>(std::floor(value));
        auto fraction = value - static_cast<float>(integerPart);
        return static_cast<float>(((integerPart % size) + size) % size) + fraction;
    }

    float periodicOffsetCoordinate(float p, float q, float size)
    {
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
    return {correctCoordinate(pos.x, _size.x), correctCoordinate(pos.y, _size.y)};
}

RealVector2D WorldSpace::periodicOffset(RealVector2D const& p, RealVector2D const& q) const
{
    return {periodicOffsetCoordinate(p.x, q.x, _realSize.x), periodicOffsetCoordinate(p.y, q.y, _realSize.y)};
}
