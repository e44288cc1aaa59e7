#include <chrono>
#include <filesystem>
#include <iostream>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/Viewport.h"

#include "BenchGuiSession.h"

// Frames per second of recording a camera flight of a world as video: the real start-up and main loop of kivo
// on the whole screen, with the recorder's frame step, and the H.264 encoder. Run it under
// an X server of 1280 x 720 (see scripts/bench-recording.sh). Arguments: world file, seconds of
// video at 30 frames per second.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <world.sim> <seconds of video>" << std::endl;
        return 1;
    }
    auto videoSeconds = std::stof(argv[2]);
    BenchGuiSession session(argv[1], "kivo-recording-", true);
    auto& controller = MainLoopController::get();
    auto& recorder = RecorderController::get();
    auto worldSize = SimulationFacade::get()->getWorldSize();
    recorder.setWaypoints({{worldSize.x * 0.3f, worldSize.y * 0.3f, 4, 5, 1}, {worldSize.x * 0.7f, worldSize.y * 0.6f, 8, videoSeconds, 4}});
    recorder.setFps(30);
    recorder.setTimestepsPerSecond(60);
    recorder.setLoopFlight(false);
    auto frames = recorder.planVideoFrames().getFrameCount();
    auto video = session.getFolder() / "flight.mp4";

    auto start = std::chrono::steady_clock::now();
    recorder.startVideoRecording(video);
    while (recorder.isRecordingVideo()) {
        controller.process();
    }
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto size = Viewport::get().getViewSize();
    std::cout << "recording at " << size.x / 2 * 2 << " x " << size.y / 2 * 2 << ": " << frames / elapsed << " video frames per second (" << frames
              << " frames in " << elapsed << " s, " << std::filesystem::file_size(video) << " bytes)" << std::endl;

    session.finish();
    return 0;
}
