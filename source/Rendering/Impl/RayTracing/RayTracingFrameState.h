#pragma once

#include <cstdint>
#include <vector>

// Frame bookkeeping of the ray tracing between frames: progressive accumulation for pictures, the history
// index of the two anti-aliased images and the test whether a frame's constants repeat the last computed ones.
class RayTracingFrameState
{
public:
    void requestReset(bool accumulating);
    void advanceFrame();
    void restartHistory();    // a new view size: first anti-aliased image current, count 0
    void resetImageStates();  // after a failed picture: count 0, stored constants forgotten

    bool isAccumulating() const { return _accumulating; }
    uint32_t getAccumulatedFrames() const { return _accumulatedFrames; }
    bool hasAccumulatedFrames() const { return _accumulating && _accumulatedFrames != 0; }
    int getHistoryIndex() const { return _historyIndex; }

    void setTissueVisible(bool value) { _tissueVisible = value; }
    bool isTissueVisible() const { return _tissueVisible; }
    bool isAccumulatingOrTissueVisible() const { return _accumulating || _tissueVisible; }

    // Counts the frame as unchanged only when its bytes equal the stored ones of a running simulation at most
    // 4 time steps later, the previous frame was not unchanged and nothing is accumulated. Else stores them.
    void compareFrameConstants(std::vector<uint8_t> const& bytes, uint64_t timestep, bool simulationRunning);
    bool areFrameConstantsUnchanged() const { return _unchanged; }
    void forgetFrameConstants() { _stored = false; }

private:
    bool _accumulating = false;
    uint32_t _accumulatedFrames = 0;
    int _historyIndex = 0;
    bool _tissueVisible = true;
    bool _stored = false;
    bool _unchanged = false;
    uint64_t _storedTimestep = 0;
    std::vector<uint8_t> _storedBytes;
};
