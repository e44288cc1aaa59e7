#pragma once

// One stop of a camera flight. duration is the flight time from the previous waypoint to this one; for the
// first waypoint it is the closing segment of a looped flight.
struct Waypoint
{
    float centerX = 0;
    float centerY = 0;
    float zoom = 1;
    float duration = 5;
    float timeLapse = 1;

    bool operator==(Waypoint const&) const = default;
};
