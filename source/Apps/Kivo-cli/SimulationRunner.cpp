/*
 * Drives the simulation from the console in two ways. The batch run computes the steps itself,
 * measures each batch to size the next one, and refreshes the panel and uploader when the update
 * interval has passed. The MCP loop computes nothing itself: it processes queued tool calls and
 * shows the state that the facade reports. Both put the terminal into key mode through a scope
 * object and share updateStatusPanel for the figures.
 */
#include "SimulationRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "ConsoleUi/ConsoleInput.h"
#include "ConsoleUi/StatusPanelText.h"
#include "ConsoleUi/TerminalKeyMode.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "McpTools/Interface/McpToolsFacade.h"

namespace
{
    // 0.1 s, the shortest time between two regular panel updates in both loops.
    constexpr int64_t UpdateIntervalNs = 100'000'000;

    int64_t nowNs()
    {
        // The steady clock does not jump when the system time is changed, so differences between
        // two readings are real durations.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    bool isStopKey(std::optional<int> const& key)
    {
        // An empty optional equals no character, so no key pressed gives false.
        return key == 'q' || key == 'Q';
    }

    // Finishes the panel on every way out of the batch run, including an exception.
    class PanelFinishScope
    {
    public:
        explicit PanelFinishScope(ConsoleStatusPanel& panel)
            : _panel(panel)
        {}
        ~PanelFinishScope()
        {
            // An exception leaving a destructor ends the program, and during unwinding it would
            // hide the error that is already on its way.
            try {
                _panel.finish();
            } catch (...) {
            }
        }
        PanelFinishScope(PanelFinishScope const&) = delete;
        PanelFinishScope& operator=(PanelFinishScope const&) = delete;

    private:
        ConsoleStatusPanel& _panel;
    };

    // Gives the terminal back also when a time step throws.
    class KeyModeScope
    {
    public:
        KeyModeScope() { TerminalKeyMode::enter(); }
        ~KeyModeScope() { TerminalKeyMode::leave(); }
        KeyModeScope(KeyModeScope const&) = delete;
        KeyModeScope& operator=(KeyModeScope const&) = delete;
    };
}

uint64_t SimulationRunner::calcTargetTimestep(uint64_t start, uint64_t timesteps)
{
    auto const largest = std::numeric_limits<uint64_t>::max();
    // Compared by subtraction because start + timesteps could wrap around: with start 5 below the
    // largest value and 10 steps, 10 > 5 is caught, while the sum would come out as 4.
    if (timesteps > largest - start) {
        throw KivoException(
            "The world is at time step " + StringHelper::formatInteger(start) + ", so " + StringHelper::formatInteger(timesteps)
            + " more time steps would pass the largest time step, " + StringHelper::formatInteger(largest) + ".");
    }
    return start + timesteps;
}

uint64_t SimulationRunner::calcNextBatchSize(uint64_t batch, int64_t durationNs)
{
    // Below one microsecond the division by 1000 further down would give zero as the divisor.
    if (durationNs <= 999) {
        return 4 * batch;
    }
    // Scales the batch to 100,000 µs. If 100 steps took 50 ms, the result is 100 * 100000 / 50000
    // = 200 and is used; if they took 10 ms, it is 1000 and the limit of 4 * 100 = 400 applies.
    auto speedBoundedSize = static_cast<uint64_t>(std::floor(static_cast<double>(batch) * 100000.0 / static_cast<double>(durationNs / 1000)));
    if (4 * batch < speedBoundedSize) {
        return 4 * batch;
    }
    // One step that took 0.5 s gives 0.2, rounded down to 0; a batch of 0 would compute nothing
    // and the run would not advance.
    return std::max<uint64_t>(speedBoundedSize, 1);
}

uint64_t SimulationRunner::run(
    _SimulationFacade& facade,
    std::optional<uint64_t> const& timesteps,
    ConsoleStatusPanel& panel,
    PeriodicUploader* uploader,
    std::function<bool()> const& isStopRequested)
{
    auto start = facade.getCurrentTimestep();
    auto current = start;
    std::optional<uint64_t> target;
    if (timesteps) {
        // Throws before the terminal changes its mode and before a step is computed.
        target = calcTargetTimestep(start, *timesteps);
    }
    auto realTimeAtStart = facade.getRealTime();
    auto runStart = nowNs();
    // An optional, so that the normal end can leave key mode explicitly. When an exception passes,
    // the panel scope, created later, is destroyed first and the terminal mode is restored after
    // it.
    std::optional<KeyModeScope> keyModeScope;
    keyModeScope.emplace();

    ConsoleStatus status;
    status.startTimestep = start;
    status.targetTimestep = target;

    uint64_t batch = 1;
    uint64_t stepsSinceUpdate = 0;
    auto lastUpdate = runStart;
    // A time step that finds no memory ends the run: the panel gives the console back before the caller says why.
    PanelFinishScope panelFinishScope(panel);
    while (true) {
        // Checked before the first batch too, so a run of 0 steps returns 0 without computing. It
        // also keeps the subtraction below from wrapping.
        if ((target && current >= *target) || isStopRequested()) {
            break;
        }
        // The last batch is cut to fit: at step 990 of 1000 with a batch of 64, 10 steps are
        // computed.
        auto count = target ? std::min(*target - current, batch) : batch;

        auto t0 = nowNs();
        uint64_t computed = 0;
        // The status line ends with the world that a stop for memory kept, counting the steps of the batch made before it.
        std::exception_ptr stopForMemory;
        try {
            computed = facade.calcTimestepsUntil(count, isStopRequested);
        } catch (...) {
            // Other errors leave at once through the two scopes, without a last panel update.
            if (!RunStoppedForMemory::keptTheWorld(std::current_exception())) {
                throw;
            }
            stopForMemory = std::current_exception();
            // The call returned no count, so the steps made are read from how far the world has
            // moved past the last known step.
            computed = facade.getCurrentTimestep() - current;
        }
        auto t1 = nowNs();
        current += computed;
        stepsSinceUpdate += computed;
        batch = calcNextBatchSize(batch, t1 - t0);

        // Both are polled on every pass so that a pending key is consumed even when a stop request came first.
        auto stopByKey = isStopKey(ConsoleInput::pollKey());
        auto stopRequested = isStopRequested() || stopByKey || stopForMemory;
        auto targetReached = target && current >= *target;
        // Between updates the loop goes straight to the next batch; a stop or a reached target
        // forces an update, so the final figures are shown.
        if (!stopRequested && t1 - lastUpdate < UpdateIntervalNs && !targetReached) {
            continue;
        }

        // Derived from the start of the run each time rather than summed up, so the rounding to
        // milliseconds does not accumulate.
        auto realTime = realTimeAtStart + std::chrono::milliseconds((t1 - runStart) / 1'000'000);
        facade.setRealTime(realTime);
        status.timestep = current;
        status.realTime = realTime.count();
        auto sinceUpdateUs = (t1 - lastUpdate) / 1000;
        // Steps per second since the last update: 5000 steps in 200,000 µs give 25,000. An
        // interval under 1 µs shows 0 instead of dividing by zero.
        status.tps = sinceUpdateUs >= 1 ? static_cast<float>(stepsSinceUpdate) * 1'000'000.0f / static_cast<float>(sinceUpdateUs) : 0.0f;
        updateStatusPanel(panel, status, facade);
        // Rethrown after the panel shows the kept world; the uploader is neither serviced nor
        // waited for on this path.
        if (stopForMemory) {
            std::rethrow_exception(stopForMemory);
        }
        if (uploader) {
            uploader->process();
        }
        stepsSinceUpdate = 0;
        // Uses t1, not the present time, so the time spent on the panel and the uploader counts
        // towards the next rate.
        lastUpdate = t1;
        if (stopRequested) {
            break;
        }
    }

    if (uploader) {
        uploader->waitForPendingUpload();
    }
    keyModeScope.reset();
    return current - start;
}

void SimulationRunner::runMcpLoop(
    _SimulationFacade& facade,
    ConsoleStatusPanel& panel,
    PeriodicUploader* uploader,
    std::function<bool()> const& isStopRequested)
{
    KeyModeScope keyModeScope;
    auto tools = McpToolsFacade::get();
    auto first = true;
    int64_t lastUpdate = 0;
    auto runStopReported = false;
    while (true) {
        auto stopByKey = isStopKey(ConsoleInput::pollKey());
        if (isStopRequested() || stopByKey) {
            break;
        }
        facade.rethrowWorkerException();
        auto const runStoppedForMemoryAt = facade.getRunStoppedForMemory();
        if (runStoppedForMemoryAt && !runStopReported) {
            // The world stays; the server goes on, so that an agent can save it or make room.
            facade.pauseSimulation();
            auto const message = RunStoppedForMemory::describe(*runStoppedForMemoryAt);
            LoggingService::get()->log(LogPriority::Important, message);
            panel.printMessage(message);
        }
        // Makes the report appear once per stop. When the facade no longer names a stop, the flag
        // falls back to false and a later stop is reported again.
        runStopReported = runStoppedForMemoryAt.has_value();
        // Tool calls run before the status is read, so the panel already reflects what they
        // changed.
        tools->process();

        auto now = nowNs();
        // The flag forces the first update, since lastUpdate starts at 0, which is not a clock
        // reading.
        if (first || now - lastUpdate >= UpdateIntervalNs) {
            ConsoleStatus status;
            status.timestep = facade.getCurrentTimestep();
            status.realTime = facade.getRealTime().count();
            status.tps = facade.getTps();
            status.paused = !facade.isSimulationRunning();
            updateStatusPanel(panel, status, facade);
            if (uploader) {
                uploader->process();
            }
            lastUpdate = now;
        }
        first = false;
        // Waits at most 0.1 s, which bounds the delay before a key or a stop request is noticed.
        tools->waitForWork(std::chrono::milliseconds(100));
    }
    if (uploader) {
        uploader->waitForPendingUpload();
    }
    panel.finish();
    facade.pauseSimulation();
}

void SimulationRunner::updateStatusPanel(ConsoleStatusPanel& panel, ConsoleStatus& status, _SimulationFacade& facade)
{
    auto statistics = facade.getStatisticsRawData();
    status.cells = statistics.counters.numCells;
    uint32_t creatures = 0;
    for (auto const& lineage : statistics.lineages) {
        creatures += lineage.numCreatures;
    }
    status.creatures = creatures;
    status.lineages = static_cast<uint32_t>(statistics.lineages.size());

    // Stays empty where no live panel is possible; the status line is passed in either case.
    std::vector<std::string> panelLines;
    if (ConsoleText::isLivePanelPossible()) {
        panelLines = ConsoleText::renderStatusPanel(status);
    }
    panel.update(panelLines, ConsoleText::renderStatusLine(status));
}
