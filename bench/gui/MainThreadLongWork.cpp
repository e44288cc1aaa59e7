#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>

#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/MassOperationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/LongWorkController.h"
#include "Persister/Interface/SerializerService.h"

#include "BenchGuiSession.h"

// How long kivo's main loop stands still for the long jobs that its window starts: flashbacks, a world of many
// objects loaded, created or edited at once. Each job is queued as the window queues it, as long work on a thread of
// its own or on the main loop, and the real main loop runs on; the figures are the job's own time and the longest
// time between two frames (for long work: between the frames drawn while it runs). Run it under an X server of
// 1280 x 800 (see scripts/bench-long-work.sh). Arguments: world file, the side of the square of objects of the large
// world (1000 gives 1,000,000 objects).
namespace
{
    using Clock = std::chrono::steady_clock;

    double secondsSince(Clock::time_point start)
    {
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            MainLoopController::get().process();
        }
    }

    void report(std::string const& name, double jobSeconds, double longestGap, double allSeconds)
    {
        std::cout << std::fixed << std::setprecision(3) << std::setw(58) << std::left << name << " job " << std::setw(8) << jobSeconds
                  << " s, longest frame gap " << longestGap << " s, all " << allSeconds << " s" << std::endl;
    }

    // A job that the window runs on the main loop: frames run until it has run and the given condition holds, then a
    // few more for what follows it.
    void measureOnMainLoop(
        std::string const& name,
        std::function<void()> const& job,
        std::function<bool()> const& finished = [] { return true; })
    {
        runFrames(3);
        double jobSeconds = -1;
        DelayedExecutionController::get().executeAfterMessage([&] {
            auto start = Clock::now();
            job();
            jobSeconds = secondsSince(start);
        });
        auto start = Clock::now();
        auto lastFrame = start;
        double longestGap = 0;
        std::optional<Clock::time_point> lastFrameWhileLongWork;
        double longestGapWhileLongWork = 0;
        int framesAfter = 0;
        while (framesAfter < 5) {
            MainLoopController::get().process();
            auto now = Clock::now();
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastFrame).count());
            lastFrame = now;
            if (lastFrameWhileLongWork && LongWorkController::get().isRunning()) {
                longestGapWhileLongWork = std::max(longestGapWhileLongWork, std::chrono::duration<double>(now - *lastFrameWhileLongWork).count());
            }
            lastFrameWhileLongWork = LongWorkController::get().isRunning() ? std::optional(now) : std::nullopt;
            if (jobSeconds >= 0 && finished()) {
                ++framesAfter;
            }
        }
        report(name, jobSeconds, longestGap, secondsSince(start));
        if (longestGapWhileLongWork > 0) {
            std::cout << "    of which as long work: longest frame gap " << longestGapWhileLongWork << " s" << std::endl;
        }
    }

    // A job that the window runs as long work: the gap is the longest between two frames while it runs.
    void measureAsLongWork(std::string const& name, std::function<void()> const& job)
    {
        runFrames(3);
        auto& longWork = LongWorkController::get();
        double jobSeconds = -1;
        longWork.start(
            name,
            [&](LongWorkProgress&) {
                auto start = Clock::now();
                job();
                jobSeconds = secondsSince(start);
            },
            [&](std::optional<std::string> const& error) {
                if (error) {
                    std::cout << name << " failed: " << *error << std::endl;
                }
            });
        auto start = Clock::now();
        std::optional<Clock::time_point> lastFrameWhileRunning;
        double longestGap = 0;
        while (longWork.isBusy()) {
            MainLoopController::get().process();
            auto now = Clock::now();
            // The frame in which the work ends draws the world whole again, as long as any frame without work.
            if (lastFrameWhileRunning && longWork.isRunning()) {
                longestGap = std::max(longestGap, std::chrono::duration<double>(now - *lastFrameWhileRunning).count());
            }
            lastFrameWhileRunning = longWork.isRunning() ? std::optional(now) : std::nullopt;
        }
        auto all = secondsSince(start);
        runFrames(5);
        report(name, jobSeconds, longestGap, all);
    }

    void measureFlashbacks(std::string const& world)
    {
        auto& flashbacks = SimulationFlashbackService::get();
        measureOnMainLoop(world + ": frames alone", [] {});
        measureAsLongWork(world + ": create flashback", [&] { flashbacks.createFlashback(); });
        measureAsLongWork(world + ": load flashback", [&] { flashbacks.loadFlashback(); });
        SimulationFacade::get()->pauseSimulation();
        measureAsLongWork(world + ": single step forward (with history)", [&] { flashbacks.stepForward(); });
        measureAsLongWork(world + ": step back (load previous time step)", [&] { flashbacks.stepBackward(); });
    }

    ContentDesc makeSquare(int side, RealVector2D const& center)
    {
        return DescCreationService::get().createRectangle({}, center, {side, side}, 1.0f);
    }
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: " << argv[0] << " <world.sim> <side of the square of objects>" << std::endl;
        return 1;
    }
    auto side = std::stoi(argv[2]);
    BenchGuiSession session(argv[1], "kivo-long-work-", true);
    runFrames(30);
    auto facade = SimulationFacade::get();

    measureFlashbacks("demo world");

    // A world of side² connected solids, made as an opened file is made, then stored as a file.
    SimulationDesc large;
    large._worldSize = {side * 2, side * 2};
    large._center = {static_cast<float>(side), static_cast<float>(side)};
    large._zoom = 1.0f;
    large._parameters = facade->getSimulationParameters();
    auto start = Clock::now();
    large._content = makeSquare(side, large._center);
    std::cout << "made " << large._content._objects.size() << " objects as descriptions in " << secondsSince(start) << " s" << std::endl;
    auto path = session.getFolder() / "large.sim";
    start = Clock::now();
    SerializerService::get().serializeSimulationToFile(path, large);
    std::cout << "stored them in " << secondsSince(start) << " s" << std::endl;

    auto sessionBefore = facade->getSessionId();
    measureOnMainLoop(
        "open the large world file (read on the persister's thread)",
        [&] { LocalLibraryController::get().loadSimulation(path); },
        [&] { return !LongWorkController::get().isBusy() && facade->getSessionId() != sessionBefore; });
    std::cout << "objects in the world: " << facade->getSimulationData()._objects.size() << std::endl;
    measureFlashbacks("large world");

    measureAsLongWork("large world: get all objects (as mass edit, copy)", [&] { auto content = facade->getSimulationData(); });
    measureAsLongWork("large world: mass edit of all objects (energies)", [&] {
        auto timestep = facade->getCurrentTimestep();
        auto parameters = facade->getSimulationParameters();
        auto worldSize = facade->getWorldSize();
        auto content = facade->getSimulationData();
        MassOperationService::get().randomizeEnergies(content, 50, 150);
        SimulationSessionService::get().carryOnSimulation([&] {
            facade->newSimulation(timestep, worldSize, parameters);
            facade->setSimulationData(content);
        });
    });

    measureOnMainLoop("empty world of the same size", [&] {
        SimulationSessionService::get().replaceSimulation([&] { facade->newSimulation(0, large._worldSize, large._parameters); });
    });
    measureOnMainLoop("create 100,000 objects (largest rectangle tool shape)", [&] { facade->addAndSelectSimulationData(makeSquare(316, large._center)); });
    measureOnMainLoop("create side² objects into the world at once", [&] { facade->addAndSelectSimulationData(makeSquare(side, large._center)); });

    session.finish();
    return 0;
}
