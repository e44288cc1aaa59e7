/*
 * Plays a camera path through the simulation view in real time and records it as video one frame
 * at a time. Playback derives the path position from elapsed clock time. Recording follows a frame
 * plan fixed at its start, so slow rendering or long computation does not change the video's
 * timing. For each video frame the view is moved, a capture requested, the picture written, and
 * the time steps up to the next frame computed, usually over several program frames. Starting
 * playback or a recording stops whichever of the two is running. While recording, the simulation's
 * sync settings are overridden, and stopVideoRecording restores them.
 */
#include "RecorderController.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/PictureService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SteadyClock.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Rendering/Interface/RenderingFacade.h"

#include "CameraFlight.h"

namespace
{
    // Limits that setWaypoints puts on each waypoint, so values from a flight file or the stored
    // settings end up in the same ranges.
    constexpr float MinZoom = 0.02f;
    constexpr float MaxZoom = 200;
    constexpr float MinDuration = 0.1f;
    constexpr float MaxDuration = 3600;
    constexpr float MinTimeLapse = 0.01f;
    constexpr float MaxTimeLapse = 100000;
    // Frames presented before the first capture, so that the renderer shows the camera's first position.
    constexpr int FramesToSkipBeforeFirstCapture = 10;
    // Simulation work per frame of the program while recording: keeps it responsive during long intervals.
    constexpr double TargetBatchSeconds = 0.1;
}

RecorderController& RecorderController::get()
{
    static RecorderController instance;
    return instance;
}

// Replaces the whole path with a clamped copy. A running flight stops when fewer than two points
// remain, because a camera path needs two. A recording goes on unaffected, as it samples the plan
// made at its start.
void RecorderController::setWaypoints(std::vector<Waypoint> const& waypoints)
{
    _waypoints = waypoints;
    for (auto& waypoint : _waypoints) {
        waypoint.zoom = std::clamp(waypoint.zoom, MinZoom, MaxZoom);
        waypoint.duration = std::clamp(waypoint.duration, MinDuration, MaxDuration);
        waypoint.timeLapse = std::clamp(waypoint.timeLapse, MinTimeLapse, MaxTimeLapse);
    }
    if (_waypoints.size() < 2 && _flightRunning) {
        stopFlight();
    }
}

void RecorderController::setSmoothing(float value)
{
    // Written as a comparison so that NaN, for which it is false, also becomes 0.
    _smoothing = value > 0 ? value : 0;
}

void RecorderController::setFps(int value)
{
    _fps = std::clamp(value, MinFps, MaxFps);
}

void RecorderController::setBitRate(int value)
{
    _bitRate = std::clamp(value, MinBitRate, MaxBitRate);
}

void RecorderController::setTimestepsPerSecond(int value)
{
    _timestepsPerSecond = std::clamp(value, MinTimestepsPerSecond, MaxTimestepsPerSecond);
}

Waypoint RecorderController::createWaypointFromView() const
{
    auto center = Viewport::get().getCenterInWorldPos();
    // A new waypoint starts with duration 5 and time-lapse 1; its zoom is the view's own and is
    // clamped only once it passes through setWaypoints.
    return {.centerX = center.x, .centerY = center.y, .zoom = Viewport::get().getZoomFactor(), .duration = 5, .timeLapse = 1};
}

void RecorderController::applyWaypointToView(Waypoint const& waypoint) const
{
    Viewport::get().setCenterInWorldPos({waypoint.centerX, waypoint.centerY});
    Viewport::get().setZoomFactor(waypoint.zoom);
}

CameraPath RecorderController::getCameraPath() const
{
    return CameraPath(_waypoints, _smoothing, _loopFlight);
}

FlightFramePlan RecorderController::planVideoFrames() const
{
    return FlightFramePlan(getCameraPath(), _fps, static_cast<double>(_timestepsPerSecond));
}

std::optional<float> RecorderController::getFlightTime() const
{
    if (!_flightRunning) {
        return std::nullopt;
    }
    return static_cast<float>(_flightTime);
}

void RecorderController::playFlight()
{
    // Stopping first pauses a simulation that the previous flight had started. Otherwise it would
    // be found running below, the new flight would not count as its starter, and it would run on
    // after the end.
    if (_flightRunning) {
        stopFlight();
    }
    if (_recording) {
        stopVideoRecording(true);
    }
    if (_waypoints.size() < 2) {
        return;
    }
    auto simulation = SimulationFacade::get();
    auto startsSimulation = _runSimulationDuringFlight && !simulation->isSimulationRunning();
    _flightClock = readSteadyClockNs();
    _flightTime = 0;
    _flightStartedSimulation = startsSimulation;
    _flightRunning = true;
    if (startsSimulation) {
        simulation->runSimulation();
    }
    if (_loopFlight) {
        NotificationOverlay::get().showMessage("Playing...", false);
    } else {
        NotificationOverlay::get().setStatusText("Playing...");
    }
}

void RecorderController::stopFlightAndRecording()
{
    if (_flightRunning) {
        stopFlight();
    }
    if (_recording) {
        stopVideoRecording(true);
    }
}

// Pauses the simulation only if this flight started it; one that was already running beforehand
// keeps running. The camera stays where the last sample put it.
void RecorderController::stopFlight()
{
    if (_flightStartedSimulation) {
        SimulationFacade::get()->pauseSimulation();
    }
    _flightStartedSimulation = false;
    _flightRunning = false;
    NotificationOverlay::get().setStatusText(std::nullopt);
}

void RecorderController::advanceFlight()
{
    auto stopAll = [this] {
        stopFlight();
        if (_recording) {
            stopVideoRecording(true);
        }
    };
    // getCameraPath needs two waypoints, so this is checked before the path is built.
    if (_waypoints.size() < 2) {
        stopAll();
        return;
    }
    // Built anew in each frame, so edits to waypoints or smoothing take effect during playback.
    auto path = getCameraPath();
    auto now = readSteadyClockNs();
    auto t = _flightTime + static_cast<double>(now - _flightClock) / 1'000'000'000.0;
    _flightClock = now;
    auto duration = static_cast<double>(path.getDuration());
    if (_loopFlight) {
        // Looping can be switched on in mid-flight, when the status text set by playFlight for a
        // single pass is still showing.
        NotificationOverlay::get().setStatusText(std::nullopt);
        // The overshoot is carried into the next round: with a duration of 20 s, t = 20.3
        // continues at 0.3.
        _flightTime = std::fmod(t, duration);
        applySampleToView(path.sample(_flightTime));
    } else if (t >= duration) {
        // A frame rarely falls exactly on the end, so the final position is applied explicitly:
        // with a duration of 10 s and t = 10.02 the view is set to the sample at 10.
        applySampleToView(path.sample(duration));
        stopAll();
    } else {
        _flightTime = t;
        applySampleToView(path.sample(t));
    }
}

void RecorderController::applySampleToView(CameraPathSample const& sample) const
{
    Viewport::get().setCenterInWorldPos(sample.center);
    Viewport::get().setZoomFactor(sample.zoom);
}

// Flight and recording are stopped before the checks, so they have ended even if this throws.
void RecorderController::startVideoRecording(std::filesystem::path const& outputPath)
{
    if (_flightRunning) {
        stopFlight();
    }
    if (_recording) {
        stopVideoRecording(true);
    }
    if (_waypoints.size() < 2) {
        throw KivoException("The camera path needs at least two waypoints.");
    }
    if (_loopFlight) {
        throw KivoException("A looped camera flight cannot be recorded.");
    }
    auto viewSize = Viewport::get().getViewSize();
    // Both sides are rounded down to even numbers: a view of 1921 x 1081 gives a video of 1920 x
    // 1080. fitToVideoSize later brings each captured picture to this size.
    IntVector2D videoSize{viewSize.x - viewSize.x % 2, viewSize.y - viewSize.y % 2};
    // The writer is created before any simulation setting is changed, so an exception here leaves
    // nothing to restore. The bit rate setting counts millions; its maximum of 1000 gives
    // 1,000,000,000, which still fits into a 32-bit int.
    auto writer = std::make_shared<_VideoWriter>(outputPath, videoSize, _fps, _bitRate * 1'000'000);
    auto simulation = SimulationFacade::get();
    // The sync settings and the running state must be read here, before the calls below change
    // them; stopVideoRecording relies on them to put the simulation back.
    _recording = RecordingState{
        .plan = planVideoFrames(),
        .writer = writer,
        .outputPath = outputPath,
        .videoSize = videoSize,
        .frameIndex = 0,
        .pendingTimesteps = 0,
        .capturePending = false,
        .capturedFrame = std::nullopt,
        .batchSize = 1,
        .overlayText = {},
        .overlayPicture = std::nullopt,
        .savedSyncFlag = simulation->isSyncSimulationWithRendering(),
        .savedSyncRatio = simulation->getSyncSimulationWithRenderingRatio(),
        .startedSimulation = _runSimulationDuringFlight && !simulation->isSimulationRunning()};

    // With the flag set and ratio 0 neither the worker nor the rendering computes time steps: the simulation
    // advances only by the recorder's calcTimesteps calls.
    simulation->setSyncSimulationWithRendering(true);
    simulation->setSyncSimulationWithRenderingRatio(0);
    if (_recording->startedSimulation) {
        simulation->runSimulation();
    }
    NotificationOverlay::get().setStatusText("Recording...");
    LoggingService::get()->log(LogPriority::Important, "recording of video " + outputPath.string() + " started");
}

std::optional<VideoRecordingProgress> RecorderController::getVideoRecordingState() const
{
    if (!_recording) {
        return std::nullopt;
    }
    return VideoRecordingProgress{_recording->frameIndex, static_cast<int>(_recording->plan.getFrameCount()), _recording->videoSize};
}

// One step of the recording, run once per program frame. It first stores a picture that has
// arrived, then works off time steps, and only when none are pending places the camera and
// requests the next capture. Needs an active recording.
void RecorderController::recordFrame()
{
    auto& recording = *_recording;
    if (recording.writer->getError()) {
        stopVideoRecording(true);
        return;
    }
    if (recording.capturedFrame) {
        // Emptying the slot lets takeCapturedFrame accept the next picture, and clearing
        // capturePending allows the next request.
        auto picture = std::move(*std::exchange(recording.capturedFrame, std::nullopt));
        recording.capturePending = false;
        fitToVideoSize(picture);
        if (_showTimeLapseAndZoom) {
            // Must come before frameIndex is incremented, since the overlay text is taken from the
            // sample of the current index.
            drawOverlayIntoFrame(picture);
        }
        recording.writer->pushFrame(std::move(picture));
        recording.pendingTimesteps = recording.plan.getTimestepsAfterFrame(recording.frameIndex);
        ++recording.frameIndex;
        if (recording.frameIndex == recording.plan.getFrameCount()) {
            // Stopping destroys the state that the local reference points to, so the method has to
            // return at once. Time steps planned after the last frame are dropped with it.
            stopVideoRecording(true);
            return;
        }
    }
    auto simulation = SimulationFacade::get();
    // Set again in every frame, so that a change made elsewhere during the recording does not let
    // the simulation advance on its own.
    simulation->setSyncSimulationWithRendering(true);
    simulation->setSyncSimulationWithRenderingRatio(0);
    computePendingTimesteps();
    if (recording.pendingTimesteps == 0) {
        // Applied in each frame while the capture is outstanding, so the view is held at the
        // planned position until the picture has been taken.
        applySampleToView(recording.plan.sampleFrame(recording.frameIndex));
        if (!recording.capturePending) {
            RenderingFacade::get()->requestFrameCapture(recording.frameIndex == 0 ? FramesToSkipBeforeFirstCapture : 1);
            recording.capturePending = true;
        }
    }
}

// Brings a capture to the fixed video size. A surplus of at most one pixel per side, as an odd
// view size leaves, is cut off without resampling; other differences, for instance after the
// window was resized, are scaled.
void RecorderController::fitToVideoSize(PictureData& picture) const
{
    auto const& videoSize = _recording->videoSize;
    auto fitsByCropping = picture.size.x >= videoSize.x && picture.size.x <= videoSize.x + 1 && picture.size.y >= videoSize.y
        && picture.size.y <= videoSize.y + 1;
    if (!fitsByCropping) {
        picture = PictureService::get().scalePicture(picture, videoSize);
    }
    if (picture.size == videoSize) {
        return;
    }
    PictureData cropped{.size = videoSize, .pixels = std::vector<uint8_t>(static_cast<size_t>(videoSize.x) * videoSize.y * 3)};
    for (int y = 0; y < videoSize.y; ++y) {
        // Rows differ in length between the two pictures, at 3 bytes per pixel: for widths 1921
        // and 1920, row 1 starts at byte 5763 in the source and 5760 in the target. The right
        // column and the bottom row are what is lost.
        std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.size.x * 3], videoSize.x * 3, &cropped.pixels[static_cast<size_t>(y) * videoSize.x * 3]);
    }
    picture = std::move(cropped);
}

// Computes at most one batch per call, so a long interval between two video frames is spread over
// many program frames. Each path that gives up sets the pending count to 0, because recordFrame
// requests no capture until it is 0.
void RecorderController::computePendingTimesteps()
{
    auto& recording = *_recording;
    if (recording.pendingTimesteps == 0) {
        return;
    }
    auto simulation = SimulationFacade::get();
    if (!simulation->isSimulationRunning()) {
        // A paused simulation gives frames with camera movement only.
        recording.pendingTimesteps = 0;
        return;
    }
    auto count = std::min(recording.batchSize, recording.pendingTimesteps);
    auto start = readSteadyClockNs();
    // A time step that finds no memory stops the run with the world kept, and the main loop says why; the video goes
    // on with camera movement only, as for a paused simulation.
    try {
        simulation->calcTimesteps(count);
    } catch (std::bad_alloc const&) {
        recording.pendingTimesteps = 0;
        return;
    } catch (CudaMemoryAllocationException const&) {
        recording.pendingTimesteps = 0;
        return;
    }
    auto seconds = static_cast<double>(readSteadyClockNs() - start) / 1'000'000'000.0;
    recording.pendingTimesteps -= count;
    // Only full batches adjust the size; a smaller remainder says little about how long a full one
    // takes.
    if (count == recording.batchSize) {
        // Scales the batch towards the target time, at most halving or doubling it. 8 steps in
        // 0.02 s would suggest 40 and give 16; 8 steps in 0.4 s would suggest 2 and give 4. The
        // lower bound on the seconds prevents a division by zero.
        auto ideal = TargetBatchSeconds * static_cast<double>(count) / std::max(0.000001, seconds);
        auto limited = std::clamp(ideal, 0.5 * static_cast<double>(count), 2.0 * static_cast<double>(count));
        // Halving a batch of 1 truncates to 0, which would never make progress.
        recording.batchSize = std::max<uint64_t>(1, static_cast<uint64_t>(limited));
    }
}

// Ends the recording and restores the simulation; needs an active recording. Frames written so far
// are kept as a shorter video. Without the interactive flag the outcome is only logged.
void RecorderController::stopVideoRecording(bool interactive)
{
    // The state is moved out first, so the controller already counts as not recording while the
    // file is finished and messages are shown.
    auto recording = std::move(*_recording);
    _recording.reset();
    NotificationOverlay::get().setStatusText(std::nullopt);

    auto simulation = SimulationFacade::get();
    // Paused before the sync settings return, as the simulation could otherwise advance under
    // them.
    if (recording.startedSimulation) {
        simulation->pauseSimulation();
    }
    simulation->setSyncSimulationWithRendering(recording.savedSyncFlag);
    simulation->setSyncSimulationWithRenderingRatio(recording.savedSyncRatio);

    auto pathText = recording.outputPath.string();
    if (recording.frameIndex > 0) {
        try {
            recording.writer->finish();
            LoggingService::get()->log(LogPriority::Important, "video " + pathText + " recorded with " + std::to_string(recording.frameIndex) + " frames");
            if (interactive) {
                NotificationOverlay::get().showMessage("Video saved as " + recording.outputPath.filename().string(), false);
            }
        } catch (KivoException const& exception) {
            LoggingService::get()->log(LogPriority::Important, std::string("video could not be recorded: ") + exception.what());
            if (interactive) {
                GenericMessageDialog::get().information("Record video", std::string("The video could not be written.\n\n") + exception.what());
            }
        }
    } else {
        recording.writer->cancel();
        LoggingService::get()->log(LogPriority::Important, "recording of video " + pathText + " stopped before its first frame");
    }
}

// Fetches only while a requested picture is outstanding and none is kept yet, so a picture waiting
// for processFrame is not overwritten.
void RecorderController::takeCapturedFrame()
{
    if (_recording && _recording->capturePending && !_recording->capturedFrame) {
        _recording->capturedFrame = RenderingFacade::get()->fetchCapturedFrame();
    }
}

void RecorderController::processFrame()
{
    if (_recording) {
        recordFrame();
    } else if (_flightRunning) {
        advanceFlight();
    }
    // The recording is tested again because the step above may just have ended it, or the flight.
    if (_showTimeLapseAndZoom) {
        if (_recording) {
            drawOverlayOnScreen(_recording->plan.sampleFrame(_recording->frameIndex));
        } else if (_flightRunning) {
            drawOverlayOnScreen(getCameraPath().sample(_flightTime));
        }
    }
}

void RecorderController::drawOverlayIntoFrame(PictureData& picture)
{
    auto& recording = *_recording;
    auto text = formatOverlayText(recording.plan.sampleFrame(recording.frameIndex));
    // Rendering the text is repeated only when it changes. The text alone suffices as the key,
    // because fitToVideoSize has already given each picture the same height.
    if (!recording.overlayPicture || recording.overlayText != text) {
        recording.overlayPicture = PreviewPictureService::get().createOverlayText(text, 0.0225f * static_cast<float>(picture.size.y));
        recording.overlayText = text;
    }
    // Font size and margin scale with the height: 1080 rows give a margin of 27 pixels.
    auto margin = static_cast<int>(0.025f * static_cast<float>(picture.size.y));
    PreviewPictureService::get().blendOverlay(picture, *recording.overlayPicture, {picture.size.x - margin, picture.size.y - margin});
}

// Chooses the decimals by the rounded value, so that rounding cannot add a digit: 0.5 gives
// "0.50x", 0.996 gives "1.0x" rather than "1.00x", and 9.96 gives "10x" rather than "10.0x".
std::string RecorderController::formatSpeedFactor(float value)
{
    char buffer[64];
    if (std::lround(100.0f * value) < 100) {
        std::snprintf(buffer, sizeof(buffer), "%.2fx", static_cast<double>(value));
    } else if (std::lround(10.0f * value) < 100) {
        std::snprintf(buffer, sizeof(buffer), "%.1fx", static_cast<double>(value));
    } else {
        std::snprintf(buffer, sizeof(buffer), "%.0fx", static_cast<double>(value));
    }
    return buffer;
}

std::string RecorderController::formatOverlayText(CameraPathSample const& sample)
{
    auto padded = [](std::string text) {
        // Pads to five characters without cutting longer values. The text is anchored at its right
        // edge, so a changing length would shift it.
        text.resize(std::max<size_t>(text.size(), 5), ' ');
        return text;
    };
    return "temporal: " + padded(formatSpeedFactor(sample.timeLapse)) + "\nspatial:  " + padded(formatSpeedFactor(sample.zoom));
}

void RecorderController::saveFlight(std::filesystem::path const& path) const
{
    CameraFlight flight{
        .waypoints = _waypoints,
        .smoothing = _smoothing,
        .fps = _fps,
        .bitRate = _bitRate,
        .timestepsPerSecond = _timestepsPerSecond,
        .showTimeLapseAndZoom = _showTimeLapseAndZoom,
        .runSimulationDuringFlight = _runSimulationDuringFlight,
        .loopFlight = _loopFlight};
    CameraFlightFile::save(path, flight);
    LoggingService::get()->log(LogPriority::Important, "camera flight saved to " + path.string());
}

void RecorderController::loadFlight(std::filesystem::path const& path)
{
    // Loading finishes before any member changes, so an exception leaves the current flight
    // intact. The setters then clamp what the file contains.
    auto const flight = CameraFlightFile::load(path);
    LoggingService::get()->log(LogPriority::Important, "camera flight loaded from " + path.string());
    setWaypoints(flight.waypoints);
    setSmoothing(flight.smoothing);
    setFps(flight.fps);
    setBitRate(flight.bitRate);
    setTimestepsPerSecond(flight.timestepsPerSecond);
    _showTimeLapseAndZoom = flight.showTimeLapseAndZoom;
    _runSimulationDuringFlight = flight.runSimulationDuringFlight;
    _loopFlight = flight.loopFlight;
}
