#pragma once

#include <cstdint>

#include "Data/Parameters/ParametersLimits.h"

// One value per object colour.
template <typename T>
struct ColorVector
{
    T values[MAX_COLORS]{};

    bool operator==(ColorVector const&) const = default;
};

// One value per ordered pair of object colours, stored row by row.
template <typename T>
struct ColorMatrix
{
    T values[MAX_COLORS][MAX_COLORS]{};

    bool operator==(ColorMatrix const&) const = default;
};

struct ColorTransitionRule
{
    int32_t duration = 0;     // time steps until the target colour is taken; the largest int means never
    int32_t targetColor = 0;  // colour index 0 ... MAX_COLORS - 1

    bool operator==(ColorTransitionRule const&) const = default;
};
