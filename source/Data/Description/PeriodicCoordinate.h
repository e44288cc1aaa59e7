#pragma once

#include <cmath>
#include <cstdint>

#include "FarCoordinate.h"
#include "HostDevice.h"

// The wrap of a coordinate into [0, size), one source for the host's (WorldSpace) and the kernels'
// (WorldGeometry) position correction.
namespace PeriodicCoordinate
{
    KIVO_HOST_DEVICE inline int32_t wrapWhole(int32_t value, int32_t size)
    {
        if (value < 0) {
            value += size;
            if (value < 0) {
                value = ((value % size) + size) % size;
            }
        } else if (value >= size) {
            value -= size;
            if (value >= size) {
                value %= size;
            }
        }
        return value;
    }

    // From 2^31 on a coordinate no longer fits the int below: a far one is reduced first. A coordinate that is
    // not a number becomes 0, so that no grid is ever indexed by it (value - value is 0 only when it is finite).
    KIVO_HOST_DEVICE inline float reduceFar(float value, float size)
    {
        if (fabsf(value) < FarCoordinateLimit) {
            return value;
        }
        return value - value == 0.0f ? fmodf(value, size) : 0.0f;
    }

    // Only the integer part is wrapped, so a coordinate inside keeps every bit. A coordinate less than half a
    // float step of the edge below 0 (-1e-45, or -3e-5 in a world 1,000 wide) wraps to a value that the float
    // rounds onto the edge, which belongs to the next period: it is the point 0 and is written so.
    KIVO_HOST_DEVICE inline float wrap(float value, int32_t size, float floatSize)
    {
        value = reduceFar(value, floatSize);
        auto whole = static_cast<int32_t>(floorf(value));
        auto wrapped = (value - static_cast<float>(whole)) + static_cast<float>(wrapWhole(whole, size));
        return wrapped < floatSize ? wrapped : 0.0f;
    }
}
