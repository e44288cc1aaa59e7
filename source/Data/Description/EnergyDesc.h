#pragma once

#include <cstdint>

#include "Base/Vector2D.h"

// An energy particle.
struct EnergyDesc
{
    uint64_t _id = 0;
    RealVector2D _pos;
    RealVector2D _vel;
    float _energy = 0;
    int32_t _color = 0;

    // Draws a fresh id.
    EnergyDesc();

    // Sets a chosen id and keeps the number generator from handing it out again.
    EnergyDesc id(uint64_t value);

    bool operator==(EnergyDesc const&) const = default;
};
