#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "McpPublishedTimeState.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpCallCancellation.h"
#include "Network/McpTool.h"

// The "Temporal control" tools. A multi-step step_forward advances in batches inside process, once per
// main-loop pass, so the host stays responsive while the agent's call waits for the last step; the other
// tools run between the batches, pause_simulation stops the calculation and a cancelled call ends at the next
// batch. Main thread only, but for get_time_info: it is answered at once from the published time state.
class McpTemporalTools
{
public:
    static McpTemporalTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    void process();
    bool isStepping() const;
    // The host's main loop publishes the time state for get_time_info.
    void publishTimeState();

private:
    McpTemporalTools() = default;

    struct SteppingOperation
    {
        uint64_t remaining = 0;
        uint64_t requested = 0;
        uint32_t sessionId = 0;
        std::shared_ptr<McpCallCancellation> cancellation;  // null for a call made without the server
        McpToolCompletion onCompleted;
        // The real time of the world counts the time spent calculating, as it counts a running simulation's.
        std::chrono::milliseconds realTimeAtStart{0};
        std::chrono::steady_clock::duration calculationTime{0};
        std::optional<std::chrono::steady_clock::time_point> lastProgressReport;

        uint64_t getCalculated() const { return requested - remaining; }
        float getTps() const;
    };

    // A calculation of step_forward that stopped because a time step found no memory: get_time_info tells it as it
    // tells a run that stopped so, while the world is paused at that time step and not replaced.
    struct CalculationStop
    {
        uint32_t sessionId = 0;
        uint64_t timestep = 0;  // of the world kept
    };

    // False when a time step found no memory.
    bool calcStepBatch(uint64_t count);
    void noteCalculationStoppedForMemory();
    std::optional<uint64_t> getStopForMemory() const;
    McpToolResult getTimeInfo(boost::json::object const& arguments);
    McpToolResult runSimulation(boost::json::object const& arguments);
    McpToolResult pauseSimulation(boost::json::object const& arguments);
    void stepForward(boost::json::object const& arguments, McpToolCompletion const& onDone);
    // A copy of a large world takes seconds: the single steps and the flashbacks run as the host's long work.
    void stepBackward(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createFlashback(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void loadFlashback(boost::json::object const& arguments, McpToolCompletion const& onDone);
    McpToolResult setSpeedLimit(boost::json::object const& arguments);

    void reportSteppingProgress();
    void finishStepping(McpToolResult const& result);
    std::string describeStoppedStepping(std::string const& reason) const;
    std::string describeStepsMadeBeforeStop(uint64_t count) const;
    std::string describeCurrentTimestep() const;
    void requirePaused() const;
    void requireNotStepping() const;

    McpToolContext* _context = nullptr;
    std::optional<SteppingOperation> _stepping;
    std::optional<CalculationStop> _calculationStop;
    McpPublishedTimeState _publishedTimeState;
};
