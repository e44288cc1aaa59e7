/*
 * Carries the recorder's options and waypoints from one program run to the next through the global
 * settings. Reading goes through the controller's setters, so stored numbers meet the same limits
 * as values set at run time. Writing first ends a running flight or recording. Both directions
 * build the waypoint keys with the same helper, so they must use identical field names.
 */
#include "RecorderController.h"

#include "Base/GlobalSettings.h"

namespace
{
    // Index 0 and field "zoom" give "controllers.recorder.waypoint 0.zoom". Changing this format
    // would make waypoints stored earlier unreachable.
    std::string waypointKey(size_t index, std::string const& field)
    {
        return "controllers.recorder.waypoint " + std::to_string(index) + "." + field;
    }
}

void RecorderController::init()
{
    auto& settings = GlobalSettings::get();
    // The member's present value serves as the fallback, so the initial values in the class are
    // the defaults for missing entries.
    setSmoothing(settings.getFloat("controllers.recorder.smoothing", _smoothing));
    setFps(settings.getIntInRange("controllers.recorder.fps", _fps, MinFps, MaxFps));
    setBitRate(settings.getIntInRange("controllers.recorder.bit rate", _bitRate, MinBitRate, MaxBitRate));
    setTimestepsPerSecond(
        settings.getIntInRange("controllers.recorder.time steps per second", _timestepsPerSecond, MinTimestepsPerSecond, MaxTimestepsPerSecond));
    _showTimeLapseAndZoom = settings.getBool("controllers.recorder.show time-lapse and zoom", _showTimeLapseAndZoom);
    _runSimulationDuringFlight = settings.getBool("controllers.recorder.start simulation", _runSimulationDuringFlight);
    _loopFlight = settings.getBool("controllers.recorder.loop flight", _loopFlight);

    auto count = settings.getIntInRange("controllers.recorder.number of waypoints", 0, 0, MaxStoredWaypoints);
    std::vector<Waypoint> waypoints;
    for (int i = 0; i < count; ++i) {
        // A field without a stored entry takes the default of a fresh Waypoint.
        Waypoint defaults;
        waypoints.push_back(
            {.centerX = settings.getFloat(waypointKey(i, "center x"), defaults.centerX),
             .centerY = settings.getFloat(waypointKey(i, "center y"), defaults.centerY),
             .zoom = settings.getFloat(waypointKey(i, "zoom"), defaults.zoom),
             .duration = settings.getFloat(waypointKey(i, "duration"), defaults.duration),
             .timeLapse = settings.getFloat(waypointKey(i, "time-lapse"), defaults.timeLapse)});
    }
    // Handed over as a whole, so clamping happens once for the complete path.
    setWaypoints(waypoints);
}

void RecorderController::shutdown()
{
    if (_flightRunning) {
        stopFlight();
    }
    if (_recording) {
        // Not interactive: the video is still finished, but no message or dialog is opened during
        // shutdown.
        stopVideoRecording(false);
    }
    auto& settings = GlobalSettings::get();
    settings.setFloat("controllers.recorder.smoothing", _smoothing);
    settings.setInt("controllers.recorder.fps", _fps);
    settings.setInt("controllers.recorder.bit rate", _bitRate);
    settings.setInt("controllers.recorder.time steps per second", _timestepsPerSecond);
    settings.setBool("controllers.recorder.show time-lapse and zoom", _showTimeLapseAndZoom);
    settings.setBool("controllers.recorder.start simulation", _runSimulationDuringFlight);
    settings.setBool("controllers.recorder.loop flight", _loopFlight);
    // init reads only as many waypoints as this count says, so entries left from an earlier,
    // longer path are ignored.
    settings.setInt("controllers.recorder.number of waypoints", static_cast<int>(_waypoints.size()));
    for (size_t i = 0; i < _waypoints.size(); ++i) {
        settings.setFloat(waypointKey(i, "center x"), _waypoints[i].centerX);
        settings.setFloat(waypointKey(i, "center y"), _waypoints[i].centerY);
        settings.setFloat(waypointKey(i, "zoom"), _waypoints[i].zoom);
        settings.setFloat(waypointKey(i, "duration"), _waypoints[i].duration);
        settings.setFloat(waypointKey(i, "time-lapse"), _waypoints[i].timeLapse);
    }
}
