#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "Base/GlobalSettings.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Windows/SimulationView.h"
#include "Rendering/Impl/RenderPassTimer.h"

#include "BenchGuiSession.h"

// Frames per second of the operating screen of kivo with a world running on the engine worker: the real
// start-up, main loop and shutdown, the world loaded as the autosave, no frame-rate limit. Run it under
// an X server of 1280 x 800 (see scripts/bench-gui.sh). Arguments: world file, seconds to measure,
// optionally "paused" to measure with the world standing still or "interface-only" with the world's rendering
// switched off (View > Render simulation), which tells the world renderer's share; "per-pass" at the end adds the
// wall time of every pass of the world's render graph (timestamps, which cost some frame rate themselves);
// "--no-interop", as kivo takes it, sends the world's geometry over host memory.
namespace
{
    // CPU time of all threads of the process: on a shared host it varies far less with the load than the frame rate.
    double getProcessCpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto seconds = [](timeval const& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6; };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }

    void printPassCosts()
    {
        auto costs = RenderPassTimer::get().getCosts();
        double total = 0;
        for (auto const& cost : costs) {
            total += cost.millisecondsPerFrame;
        }
        std::cout << std::fixed << std::setprecision(2) << "pass (executions per frame): ms per frame, share" << std::endl;
        for (auto const& cost : costs) {
            std::cout << "  " << cost.name << " (" << cost.executionsPerFrame << "): " << cost.millisecondsPerFrame << " ms, "
                      << 100.0 * cost.millisecondsPerFrame / std::max(total, 1e-9) << " %" << std::endl;
        }
        std::cout << "  all passes: " << total << " ms per frame" << std::endl;
    }
}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto takeFlag = [&](std::string const& flag) {
        auto found = std::find(arguments.begin(), arguments.end(), flag);
        if (found == arguments.end()) {
            return false;
        }
        arguments.erase(found);
        return true;
    };
    auto perPass = takeFlag("per-pass");
    auto noInterop = takeFlag("--no-interop");
    if (arguments.size() != 2 && arguments.size() != 3) {
        std::cerr << "usage: " << argv[0] << " <world.sim> <seconds> [running | paused | interface-only] [per-pass] [--no-interop]" << std::endl;
        return 1;
    }
    auto mode = arguments.size() == 3 ? arguments[2] : std::string("running");
    auto paused = mode == "paused";
    if (perPass) {
        RenderPassTimer::get().enable();
    }
    auto seconds = std::stod(arguments[1]);
    BenchGuiSession session(arguments[0], "kivo-frame-rate-", !noInterop);
    auto& controller = MainLoopController::get();
    auto simulation = SimulationFacade::get();
    if (!paused) {
        simulation->runSimulation();
    }
    SimulationView::get().setRenderSimulation(mode != "interface-only");
    auto startTimestep = simulation->getCurrentTimestep();
    auto start = std::chrono::steady_clock::now();
    auto startCpuSeconds = getProcessCpuSeconds();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
        controller.process();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    auto cpuSeconds = getProcessCpuSeconds() - startCpuSeconds;
    auto timesteps = simulation->getCurrentTimestep() - startTimestep;
    auto size = WindowController::get().getStartupSize();
    std::cout << mode << ": operating screen at " << size.x << " x " << size.y << ": " << frames / elapsed << " frames per second (" << frames << " frames in "
              << elapsed << " s), engine " << static_cast<double>(timesteps) / elapsed << " time steps per second meanwhile, "
              << 1000.0 * cpuSeconds / std::max(frames, 1) << " ms of CPU per frame (all threads), geometry "
              << (GlobalSettings::get().isInteropEnabled() ? "shared with the engine (interop)" : "over host memory") << std::endl;
    if (perPass) {
        printPassCosts();
    }

    session.finish();
    return 0;
}
