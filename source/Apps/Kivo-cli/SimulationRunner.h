#pragma once

#include <cstdint>
#include <optional>

#include "ConsoleUi/ConsoleStatus.h"
#include "ConsoleUi/ConsoleStatusPanel.h"
#include "Engine/Interface/SimulationFacade.h"

#include "PeriodicUploader.h"

// The two loops of kivo-cli. The batch run computes time steps in batches sized to take about 0.1 s each, so
// that the panel is redrawn and Q or Ctrl+C is seen about ten times a second whatever the speed of the
// simulation; the MCP wait loop lets agents drive the simulation and wakes at least ten times a second.
namespace SimulationRunner
{
    // Runs until the step count (if given) is reached, or Q / Ctrl+C; returns the number of steps computed.
    // The uploader (may be null) is serviced on every panel update and waited for at the end.
    uint64_t run(_SimulationFacade& facade, std::optional<uint64_t> const& timesteps, ConsoleStatusPanel& panel, PeriodicUploader* uploader);

    // Serves the tool calls queued by the MCP server on this thread until Q or Ctrl+C, then pauses the simulation.
    void runMcpLoop(_SimulationFacade& facade, ConsoleStatusPanel& panel, PeriodicUploader* uploader);

    // The batch after one that took `durationNs`: at most four times larger and about 0.1 s at that speed, at least 1.
    uint64_t calcNextBatchSize(uint64_t batch, int64_t durationNs);

    // Completes the statistics figures of `status` and redraws the panel.
    void updateStatusPanel(ConsoleStatusPanel& panel, ConsoleStatus& status, _SimulationFacade& facade);
}
