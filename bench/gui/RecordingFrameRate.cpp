#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

#include "Base/FileLogger.h"
#include "Base/GlobalSettings.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/App/GuiFacadeImpl.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Windows/SimulationView.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"

// Frames per second of recording a camera flight of a world as video: the real start-up and main loop of kivo
// on the whole screen, with the recorder's frame step, and the H.264 encoder. Run it under
// xvfb-run -s "-screen 0 1280x720x24" (see scripts/bench-recording.sh). Arguments: world file, seconds of
// video at 30 frames per second.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <world.sim> <seconds of video>" << std::endl;
        return 1;
    }
    auto world = std::filesystem::absolute(argv[1]);
    auto videoSeconds = std::stof(argv[2]);
    auto folder = std::filesystem::temp_directory_path() / ("kivo-recording-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "resources" / "autosave");
    std::filesystem::create_directories(folder / "settings");
    std::filesystem::copy_file(world, folder / "resources" / "autosave" / "autosave.sim");
    std::filesystem::current_path(folder);
    setenv("KIVO_SETTINGS_DIR", (folder / "settings").c_str(), 1);

    auto& settings = GlobalSettings::get();
    settings.setString("settings.server url", "127.0.0.1:1");
    settings.setString("settings.display.mode", "desktop");
    settings.setInt("settings.display.fps", 100000);
    settings.setBool("controllers.main loop.save on exit", false);
    auto fileLogger = std::make_shared<_FileLogger>();

    SimulationFacade::setInstance(std::make_shared<_SimulationFacadeImpl>());
    setPersisterFacade(std::make_shared<_PersisterFacadeImpl>());
    McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
    RenderingFacade::setInstance(std::make_shared<_RenderingFacadeImpl>());
    auto gui = std::make_shared<_GuiFacadeImpl>();
    gui->init();

    auto& controller = MainLoopController::get();
    while (!controller.isOperating()) {
        controller.process();
    }
    auto& recorder = RecorderController::get();
    auto worldSize = SimulationFacade::get()->getWorldSize();
    recorder.setWaypoints(
        {{worldSize.x * 0.3f, worldSize.y * 0.3f, 4, 5, 1}, {worldSize.x * 0.7f, worldSize.y * 0.6f, 8, videoSeconds, 4}});
    recorder.setFps(30);
    recorder.setTimestepsPerSecond(60);
    recorder.setLoopFlight(false);
    auto frames = recorder.planVideoFrames().getFrameCount();
    auto video = folder / "flight.mp4";

    auto start = std::chrono::steady_clock::now();
    recorder.startVideoRecording(video);
    while (recorder.isRecordingVideo()) {
        controller.process();
    }
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto size = Viewport::get().getViewSize();
    std::cout << "recording at " << size.x / 2 * 2 << " x " << size.y / 2 * 2 << ": " << frames / elapsed << " video frames per second (" << frames
              << " frames in " << elapsed << " s, " << std::filesystem::file_size(video) << " bytes)" << std::endl;

    controller.onExit();
    while (!controller.shouldClose()) {
        controller.process();
    }
    gui->shutdown();
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
    return 0;
}
