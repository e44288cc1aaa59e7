#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ConsoleUi/ConsoleStatus.h"
#include "ConsoleUi/ConsoleStatusPanel.h"
#include "Engine/Interface/SimulationFacade.h"

#include "PeriodicUploader.h"

// The two loops of kivo-cli. The batch run computes time steps in batches sized to take about 0.1 s each, so
// that the panel is redrawn and Q is seen about ten times a second whatever the speed of the simulation; a stop
// request (a close signal) is asked for before every time step. The MCP wait loop lets agents drive the
// simulation and wakes at least ten times a second.
namespace SimulationRunner
{
    // The target time step of a run of `timesteps` from `start`; throws a KivoException when it would pass the
    // largest time step.
    uint64_t calcTargetTimestep(uint64_t start, uint64_t timesteps);

    // Runs until the step count (if given) is reached, Q is pressed or a stop is requested; returns the number of
    // steps computed. The uploader (may be null) is serviced on every panel update and waited for at the end.
    uint64_t
    run(_SimulationFacade& facade,
        std::optional<uint64_t> const& timesteps,
        ConsoleStatusPanel& panel,
        PeriodicUploader* uploader,
        std::function<bool()> const& isStopRequested);

    // Serves the tool calls queued by the MCP server on this thread until Q or a stop request, then pauses the
    // simulation.
    void runMcpLoop(_SimulationFacade& facade, ConsoleStatusPanel& panel, PeriodicUploader* uploader, std::function<bool()> const& isStopRequested);

    // The batch after one that took `durationNs`: at most four times larger and about 0.1 s at that speed, at least 1.
    uint64_t calcNextBatchSize(uint64_t batch, int64_t durationNs);

    // Completes the statistics figures of `status` and redraws the panel.
    void updateStatusPanel(ConsoleStatusPanel& panel, ConsoleStatus& status, _SimulationFacade& facade);
}
