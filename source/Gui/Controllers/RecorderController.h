#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Gui/Core/MainLoopEntity.h"

#include "CameraPath.h"
#include "FlightFramePlan.h"
#include "PreviewPictureService.h"
#include "VideoWriter.h"
#include "Waypoint.h"

struct VideoRecordingProgress
{
    int recordedFrames = 0;
    int frameCount = 0;
    IntVector2D videoSize;
};

// The camera flight of the program: its waypoints and settings, its playback in real time and its recording
// frame by frame as video. Main thread only. takeCapturedFrame runs at the start of every frame, whatever the frame
// shows; processFrame at the start of each frame of the operating screen, before the simulation view is drawn, so
// that the view shows this frame's camera position.
class RecorderController : public MainLoopEntity
{
public:
    static constexpr int MinFps = 1;
    static constexpr int MaxFps = 240;
    static constexpr int MinBitRate = 1;
    static constexpr int MaxBitRate = 1000;
    static constexpr int MinTimestepsPerSecond = 1;
    static constexpr int MaxTimestepsPerSecond = 100000;
    // A camera path of more points is no path a person edits; the bound keeps a damaged count from reading
    // billions of keys at start.
    static constexpr int MaxStoredWaypoints = 10000;

    static RecorderController& get();

    std::vector<Waypoint> const& getWaypoints() const { return _waypoints; }
    void setWaypoints(std::vector<Waypoint> const& waypoints);

    float getSmoothing() const { return _smoothing; }
    void setSmoothing(float value);
    int getFps() const { return _fps; }
    void setFps(int value);
    int getBitRate() const { return _bitRate; }
    void setBitRate(int value);
    int getTimestepsPerSecond() const { return _timestepsPerSecond; }
    void setTimestepsPerSecond(int value);
    bool isShowTimeLapseAndZoom() const { return _showTimeLapseAndZoom; }
    void setShowTimeLapseAndZoom(bool value) { _showTimeLapseAndZoom = value; }
    bool isRunSimulationDuringFlight() const { return _runSimulationDuringFlight; }
    void setRunSimulationDuringFlight(bool value) { _runSimulationDuringFlight = value; }
    bool isLoopFlight() const { return _loopFlight; }
    void setLoopFlight(bool value) { _loopFlight = value; }

    Waypoint createWaypointFromView() const;
    void applyWaypointToView(Waypoint const& waypoint) const;

    // Both need at least two waypoints.
    CameraPath getCameraPath() const;
    FlightFramePlan planVideoFrames() const;

    bool isFlightRunning() const { return _flightRunning; }
    std::optional<float> getFlightTime() const;
    void playFlight();
    void stopFlightAndRecording();

    bool isRecordingVideo() const { return _recording.has_value(); }
    // Throws KivoException when the flight cannot be recorded or the video file cannot be set up.
    void startVideoRecording(std::filesystem::path const& outputPath);
    std::optional<VideoRecordingProgress> getVideoRecordingState() const;

    // Throw a std::exception naming the file and the reason; a failed load keeps the current flight.
    void saveFlight(std::filesystem::path const& path) const;
    void loadFlight(std::filesystem::path const& path);

    // The renderer hands a captured picture out only until its next present, and a frame of long work runs no
    // processFrame: the recording's picture is taken in every frame and kept until processFrame records it.
    void takeCapturedFrame();
    void processFrame();

    void process() override {}
    void shutdown() override;
    void init() override;

    static std::string formatOverlayText(CameraPathSample const& sample);
    static std::string formatSpeedFactor(float value);

private:
    struct RecordingState
    {
        FlightFramePlan plan;
        VideoWriter writer;
        std::filesystem::path outputPath;
        IntVector2D videoSize;
        int frameIndex = 0;
        uint64_t pendingTimesteps = 0;
        bool capturePending = false;
        std::optional<PictureData> capturedFrame;
        uint64_t batchSize = 1;
        std::string overlayText;
        std::optional<OverlayPicture> overlayPicture;
        bool savedSyncFlag = false;
        int savedSyncRatio = 0;
        bool startedSimulation = false;
    };

    RecorderController() = default;

    void stopFlight();
    void stopVideoRecording(bool interactive);
    void advanceFlight();
    void recordFrame();
    void computePendingTimesteps();
    void fitToVideoSize(PictureData& picture) const;
    void drawOverlayOnScreen(CameraPathSample const& sample) const;
    void drawOverlayIntoFrame(PictureData& picture);
    void applySampleToView(CameraPathSample const& sample) const;

    std::vector<Waypoint> _waypoints;
    float _smoothing = 1;
    int _fps = 30;
    int _bitRate = 30;
    int _timestepsPerSecond = 60;
    bool _showTimeLapseAndZoom = true;
    bool _runSimulationDuringFlight = true;
    bool _loopFlight = false;
    int64_t _flightClock = 0;
    double _flightTime = 0;
    bool _flightStartedSimulation = false;
    bool _flightRunning = false;
    std::optional<RecordingState> _recording;
};
