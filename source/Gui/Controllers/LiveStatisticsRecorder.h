#pragma once

#include <chrono>
#include <optional>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/LiveStatisticsHistory.h"

// Records the newest raw statistics of the simulation into the live history, at most every 50 ms whatever
// the frame rate. The history follows a newly created or loaded simulation (new session id) by starting
// anew, and a step back in time by dropping the newer points. Main thread only.
class LiveStatisticsRecorder
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds UpdateInterval{50};

    // Facade errors propagate.
    void update(_SimulationFacade& facade, Clock::time_point now);

    LiveStatisticsHistory const& getHistory() const { return _history; }
    StatisticsRawData const& getRawStatistics() const { return _rawStatistics; }

private:
    LiveStatisticsHistory _history;
    StatisticsRawData _rawStatistics;
    std::optional<int> _lastSessionId;
    std::optional<Clock::time_point> _lastUpdate;
};
