#pragma once

#include <cstdint>
#include <vector>

#include "CameraPath.h"

// The frames of a video of a camera path: frame i shows the path at time i / fps, and
// cumulativeTimesteps[i] time steps have been computed before it is taken.
class FlightFramePlan
{
public:
    FlightFramePlan(CameraPath path, int fps, double timestepsPerSecond);

    int64_t getFrameCount() const;
    CameraPathSample sampleFrame(int frameIndex) const;
    uint64_t getTimestepsAfterFrame(int frameIndex) const;
    uint64_t getTotalTimesteps() const;

    CameraPath const& getPath() const { return _path; }
    int getFps() const { return _fps; }

private:
    CameraPath _path;
    int _fps = 1;
    std::vector<uint64_t> _cumulativeTimesteps;
};
