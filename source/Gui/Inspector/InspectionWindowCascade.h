#pragma once

#include <vector>

#include "Base/Vector2D.h"

// The place of a new inspection window: the wanted place, else the next free step of a cascade down and to
// the right that starts again at the top, a little further right, where it would leave [minPos, maxPos];
// so that twenty windows opened at once stay on the screen, each with its title bar in view.
RealVector2D findCascadePosition(
    RealVector2D const& wanted,
    std::vector<RealVector2D> const& occupied,
    float spacing,
    RealVector2D const& minPos,
    RealVector2D const& maxPos);
