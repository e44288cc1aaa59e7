/*
 * Keeps the counters that tell whether a frame continues a picture, which of two images is
 * current, and whether the last constants can be reused.
 */
#include "RayTracingFrameState.h"

void RayTracingFrameState::requestReset(bool accumulating)
{
    _accumulating = accumulating;
    _accumulatedFrames = 0;
    _stored = false;
}

void RayTracingFrameState::advanceFrame()
{
    _accumulatedFrames = _accumulating ? _accumulatedFrames + 1 : 0;
    _historyIndex = 1 - _historyIndex;
}

void RayTracingFrameState::restartHistory()
{
    _historyIndex = 0;
    _accumulatedFrames = 0;
}

void RayTracingFrameState::resetImageStates()
{
    _accumulatedFrames = 0;
    _stored = false;
}

void RayTracingFrameState::compareFrameConstants(std::vector<uint8_t> const& bytes, uint64_t timestep, bool simulationRunning)
{
    // An unchanged frame is followed by a changed one, which stores its constants again. With
    // bytes stored at time step 100, step 104 can still match, 105 cannot.
    auto comparable = _stored && !_unchanged && !_accumulating && simulationRunning && timestep >= _storedTimestep && timestep <= _storedTimestep + 4;
    if (comparable && bytes == _storedBytes) {
        _unchanged = true;
        return;
    }
    _unchanged = false;
    _stored = true;
    _storedBytes = bytes;
    _storedTimestep = timestep;
}
