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
#include "Gui/Core/WindowController.h"
#include "Gui/Windows/SimulationView.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"

// Frames per second of the operating screen of kivo with a world running on the engine worker: the real
// start-up, main loop and shutdown, the world loaded as the autosave, no frame-rate limit. Run it under
// xvfb-run -s "-screen 0 1280x800x24" (see scripts/bench-gui.sh). Arguments: world file, seconds to measure,
// optionally "paused" to measure with the world standing still or "interface-only" with the world's rendering
// switched off (View > Render simulation), which tells the world renderer's share.
int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: " << argv[0] << " <world.sim> <seconds> [paused | interface-only]" << std::endl;
        return 1;
    }
    auto mode = std::string(argc == 4 ? argv[3] : "running");
    auto paused = mode == "paused";
    auto world = std::filesystem::absolute(argv[1]);
    auto seconds = std::stod(argv[2]);
    auto folder = std::filesystem::temp_directory_path() / ("kivo-frame-rate-" + std::to_string(getpid()));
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
    auto simulation = SimulationFacade::get();
    if (!paused) {
        simulation->runSimulation();
    }
    SimulationView::get().setRenderSimulation(mode != "interface-only");
    auto startTimestep = simulation->getCurrentTimestep();
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
        controller.process();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    auto timesteps = simulation->getCurrentTimestep() - startTimestep;
    auto size = WindowController::get().getStartupSize();
    std::cout << mode << ": operating screen at " << size.x << " x " << size.y << ": " << frames / elapsed << " frames per second (" << frames << " frames in "
              << elapsed << " s), engine " << static_cast<double>(timesteps) / elapsed << " time steps per second meanwhile" << std::endl;

    controller.onExit();
    while (!controller.shouldClose()) {
        controller.process();
    }
    gui->shutdown();
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
    return 0;
}
