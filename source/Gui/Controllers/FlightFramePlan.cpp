#include "FlightFramePlan.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Absorbs rounding of fps × duration and of the running time-step sum, so that 10 s at 30 fps give
    // exactly 300 intervals and 2.0 time steps per interval do not become 1.
    constexpr double RoundingTolerance = 0.000001;
}

FlightFramePlan::FlightFramePlan(CameraPath path, int fps, double timestepsPerSecond)
    : _path(std::move(path))
    , _fps(std::max(fps, 1))
{
    auto frameIntervals = static_cast<double>(_fps) * static_cast<double>(_path.getDuration());
    auto count = static_cast<int64_t>(std::floor(frameIntervals + std::max(frameIntervals, 1.0) * RoundingTolerance));
    _cumulativeTimesteps.reserve(count + 1);
    _cumulativeTimesteps.push_back(0);
    double sum = 0;
    for (int64_t i = 0; i < count; ++i) {
        // The time-lapse in the middle of the interval decides how many time steps it holds.
        sum += _path.sample((static_cast<double>(i) + 0.5) / _fps).timeLapse * timestepsPerSecond / _fps;
        _cumulativeTimesteps.push_back(static_cast<uint64_t>(std::floor(sum + RoundingTolerance)));
    }
}

int64_t FlightFramePlan::getFrameCount() const
{
    return static_cast<int64_t>(_cumulativeTimesteps.size());
}

CameraPathSample FlightFramePlan::sampleFrame(int frameIndex) const
{
    return _path.sample(static_cast<double>(frameIndex) / _fps);
}

uint64_t FlightFramePlan::getTimestepsAfterFrame(int frameIndex) const
{
    if (frameIndex < 0 || static_cast<size_t>(frameIndex) + 1 >= _cumulativeTimesteps.size()) {
        return 0;
    }
    return _cumulativeTimesteps[frameIndex + 1] - _cumulativeTimesteps[frameIndex];
}

uint64_t FlightFramePlan::getTotalTimesteps() const
{
    return _cumulativeTimesteps.back();
}
