#pragma once

#include "Base/Vector2D.h"

// Geometry of a world that wraps around at its borders (a torus).
class WorldSpace
{
public:
    explicit WorldSpace(IntVector2D const& worldSize);

    // Moves a position into the world as the engine does (PeriodicCoordinate.h): the integer part wraps and
    // the fraction is kept, so w becomes 0 and -1.5 becomes w - 1.5; the result is never w.
    RealVector2D correctPosition(RealVector2D const& pos) const;

    // The multiple of the world size nearest to p - q per axis: q plus the result is the periodic image of q
    // nearest to p.
    RealVector2D periodicOffset(RealVector2D const& p, RealVector2D const& q) const;

private:
    IntVector2D _size;
    RealVector2D _realSize;
};
