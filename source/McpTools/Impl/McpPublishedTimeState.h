#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

// The time state of the host, as get_time_info reports it.
struct McpTimeState
{
    struct StepCalculation
    {
        uint64_t calculated = 0;
        uint64_t requested = 0;
    };

    uint64_t timestep = 0;
    std::chrono::milliseconds realTime{0};
    bool running = false;
    float tps = 0;
    std::optional<int> speedLimitTps;
    int undoableTimesteps = 0;
    bool flashbackExists = false;
    std::optional<StepCalculation> stepCalculation;
    std::optional<uint64_t> runStoppedForMemoryAt;  // the time step of the world kept
};

// The time state as the host's main loop last published it, so that get_time_info is answered on a request
// thread at once, however much work waits for the main loop. The main loop writes it, request threads read
// it; the mutex guards the state.
class McpPublishedTimeState
{
public:
    void publish(McpTimeState const& state)
    {
        std::lock_guard lock(_mutex);
        _state = state;
    }

    McpTimeState read() const
    {
        std::lock_guard lock(_mutex);
        return _state;
    }

private:
    mutable std::mutex _mutex;
    McpTimeState _state;
};
