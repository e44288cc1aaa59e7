#include <chrono>
#include <iostream>
#include <string>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Windows/SimulationView.h"

#include "BenchGuiSession.h"

// Frames per second of the operating screen of kivo with a world running on the engine worker: the real
// start-up, main loop and shutdown, the world loaded as the autosave, no frame-rate limit. Run it under
// an X server of 1280 x 800 (see scripts/bench-gui.sh). Arguments: world file, seconds to measure,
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
    auto seconds = std::stod(argv[2]);
    BenchGuiSession session(argv[1], "kivo-frame-rate-");
    auto& controller = MainLoopController::get();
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

    session.finish();
    return 0;
}
