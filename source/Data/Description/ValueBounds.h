#pragma once

#include <charconv>
#include <limits>
#include <string>

#include "WorldSizeBounds.h"

// The range of a stored number of a world or its view; a value that is not a number lies in none.
struct ValueRange
{
    float min = 0;
    float max = 0;

    constexpr bool contains(float value) const { return value >= min && value <= max; }
};

// What a number of a world may hold, one entry per field. The file reader refuses a stored value outside its
// range and the agent tools refuse to write one, both naming the field, so that neither hands the engine a
// value it would silently turn into another.
namespace ValueBounds
{
    constexpr float LargestFloat = std::numeric_limits<float>::max();

    // Energy moves between objects as float sums. Up to 2^24 a float holds every whole amount exactly; above it
    // a unit of energy handed on is rounded away, so the world would gain or lose energy with every transfer.
    constexpr float MaxEnergy = 16777216.0f;
    constexpr ValueRange Energy{0, MaxEnergy};

    // Per step the engine caps the speed of moving objects at the 'Maximum velocity' parameter (at most 6),
    // and layers and sources move at most 4. A step of 100 would carry an object across a hundred grid cells,
    // which no motion of the engine produces; far larger speeds overflow the float length of the velocity.
    constexpr ValueRange VelocityComponent{-100, 100};

    constexpr ValueRange Stiffness{0, 1};
    constexpr ValueRange Glow{0, 1};
    // A connection breaks once it is longer than the 'Maximum distance' parameter (at most 5); the margin
    // covers the lattices that the creation tools space up to 10 apart.
    constexpr ValueRange ConnectionDistance{0, 14};
    // The angles of one connection list sum to 360 degrees; the margin leaves room for rounding.
    constexpr ValueRange ConnectionAngle{-1, 361};
    // Values whose range the engine keeps itself (it clamps or wraps them as it uses them), where only a value
    // that is not a number would spread through every sum it enters.
    constexpr ValueRange Finite{-LargestFloat, LargestFloat};
    // Angles of directions are taken modulo 360 wherever they are used; any finite angle stands for one.
    constexpr ValueRange Angle = Finite;
    constexpr ValueRange DepotStorageLimit{0, 1000};
    // Counted mutations are weighted sums, never negative.
    constexpr ValueRange MutationCount{0, LargestFloat};
    constexpr ValueRange SpawningPointRadius{0, static_cast<float>(WorldSizeBounds::MaxExtent)};

    // The view divides the window's size by the zoom: these bounds keep the visible part of the world between
    // a thousandth of a world unit and far beyond the largest world, in any window.
    constexpr ValueRange Zoom{1e-6f, 1e6f};
    // A view may look at any point; the world wraps around.
    constexpr ValueRange ViewCoordinate = Finite;

    // The shortest decimal that reads back as the same float, as messages show bounds and values: 0.5, 1e-06.
    inline std::string format(float value)
    {
        char buffer[32];
        auto const result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return std::string(buffer, result.ptr);
    }

    // "must be between 0 and 16777216", or "must be a finite number" where the range is every finite float.
    inline std::string describeRule(ValueRange const& range)
    {
        if (range.min == -LargestFloat && range.max == LargestFloat) {
            return "must be a finite number";
        }
        return "must be between " + format(range.min) + " and " + format(range.max);
    }
}
