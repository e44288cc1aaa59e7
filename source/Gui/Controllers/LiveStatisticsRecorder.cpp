/*
 * Feeds the live history with throttled samples; the time is noted before the facade is asked, so
 * a call that throws is not repeated until the interval has passed.
 */
#include "LiveStatisticsRecorder.h"

void LiveStatisticsRecorder::update(_SimulationFacade& facade, Clock::time_point now)
{
    if (_lastUpdate && std::chrono::duration_cast<std::chrono::milliseconds>(now - *_lastUpdate) <= UpdateInterval) {
        return;
    }
    _lastUpdate = now;

    auto sessionId = static_cast<int>(facade.getSessionId());
    if (_lastSessionId && *_lastSessionId != sessionId) {
        _history.clear();
    }
    _lastSessionId = sessionId;

    _rawStatistics = facade.getStatisticsRawData();
    _history.add(_rawStatistics, facade.getCurrentTimestep());
}
