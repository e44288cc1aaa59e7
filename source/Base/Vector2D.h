/*
 * Plain value types for positions and colours, compared and calculated channel by channel, with
 * zero as the default and no range checks.
 */
#pragma once

#include <cstdint>

// World coordinates: x grows to the right, y downward on the screen.
struct RealVector2D
{
    float x = 0;
    float y = 0;

    // Exact comparison without a tolerance: results of different calculations may differ in the
    // last bit, and a NaN makes a vector unequal to itself.
    bool operator==(RealVector2D const&) const = default;

    RealVector2D& operator+=(RealVector2D const& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    RealVector2D& operator-=(RealVector2D const& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    RealVector2D operator+(RealVector2D const& other) const { return {x + other.x, y + other.y}; }
    RealVector2D operator-(RealVector2D const& other) const { return {x - other.x, y - other.y}; }
    RealVector2D operator*(float factor) const { return {x * factor, y * factor}; }
    // The divisor is not checked: with IEEE floats, zero gives infinities or NaN.
    RealVector2D operator/(float divisor) const { return {x / divisor, y / divisor}; }
};

struct IntVector2D
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(IntVector2D const&) const = default;
};

// Channels nominally in 0 ... 1.
struct FloatColorRGB
{
    float r = 0;
    float g = 0;
    float b = 0;

    bool operator==(FloatColorRGB const&) const = default;
};
