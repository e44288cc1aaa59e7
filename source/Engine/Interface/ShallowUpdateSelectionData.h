#pragma once

#include <optional>

#include "Base/Vector2D.h"

// A move, rotation or velocity change of the whole selection.
struct ShallowUpdateSelectionData
{
    bool includeClusters = true;
    bool glueOnContact = false;  // after a move or rotation, connect the selection to what it touches
    RealVector2D positionDelta;
    std::optional<RealVector2D> velocity;
    float angleDelta = 0;                  // degrees
    std::optional<float> angularVelocity;  // degrees per time step
};
