/*
 * Tries one position after another against the occupied ones and returns the first that is far
 * enough from each of them.
 */
#include "InspectionWindowCascade.h"

#include <algorithm>
#include <cmath>

namespace
{
    // More steps than the inspected entities can need; beyond them a window may cover another.
    constexpr int MaxSteps = 1000;
}

RealVector2D findCascadePosition(
    RealVector2D const& wanted,
    std::vector<RealVector2D> const& occupied,
    float spacing,
    RealVector2D const& minPos,
    RealVector2D const& maxPos)
{
    // Where the area is smaller than nothing, its upper edge falls back to minPos, because
    // std::clamp requires a lower bound that does not exceed the upper one.
    auto upper = RealVector2D{std::max(minPos.x, maxPos.x), std::max(minPos.y, maxPos.y)};
    auto pos = RealVector2D{std::clamp(wanted.x, minPos.x, upper.x), std::clamp(wanted.y, minPos.y, upper.y)};
    int restarts = 0;
    for (int step = 0; step < MaxSteps; ++step) {
        // Half a spacing is the least distance; with no occupied positions the clamped wish is
        // returned at once.
        auto isFree = std::none_of(
            occupied.begin(), occupied.end(), [&](auto const& other) { return std::hypot(other.x - pos.x, other.y - pos.y) < spacing / 2; });
        if (isFree) {
            return pos;
        }
        pos += RealVector2D{spacing, spacing};
        if (pos.x > upper.x || pos.y > upper.y) {
            ++restarts;
            // At least 1, since std::fmod by zero gives NaN.
            auto columnWidth = std::max(upper.x - minPos.x, 1.0f);
            // Each restart moves the start by one and a half spacings, wrapped at the width: with
            // spacing 20 and width 100 the offsets are 30, 60, 90, then 20.
            pos = {minPos.x + std::fmod(static_cast<float>(restarts) * spacing / 2 * 3, columnWidth), minPos.y};
        }
    }
    // Reached after MaxSteps tries; this last position has not been tested.
    return pos;
}
