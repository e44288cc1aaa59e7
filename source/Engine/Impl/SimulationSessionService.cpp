#include "Engine/Interface/SimulationSessionService.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"

SimulationSessionService& SimulationSessionService::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static SimulationSessionService instance;
    return instance;
}

namespace
{
    // The world that a replacement may have to bring back, in host memory. A world that cannot be read (there is none,
    // or the device failed) cannot be kept; a copy without the memory for it refuses the replacement, which has not
    // touched anything yet.
    std::optional<KeptWorld> keepRunningWorld(_SimulationFacade& facade, char const* memoryShortageMessage)
    {
        // A world whose worker failed went with it, also when the failure was a lack of memory.
        try {
            facade.rethrowWorkerException();
        } catch (std::exception const&) {
            return std::nullopt;
        }
        try {
            return facade.keepWorld();
        } catch (std::exception const&) {
            if (isMemoryShortage(std::current_exception())) {
                throw KivoException(memoryShortageMessage);
            }
            return std::nullopt;
        }
    }

    // The world that the creation failed on has been given up, and all that it held with it; the previous one comes back
    // in the room that it had and runs on as it was. Where not even that room is there any more, an empty world of its
    // size is the last resort, and no world at all after that: a world whose creation failed half way must not stay.
    void restoreOrGiveUp(_SimulationFacade& facade, KeptWorld const& previous)
    {
        std::string reason;
        try {
            facade.bringBack(previous);
            return;
        } catch (std::exception const& exception) {
            reason = isMemoryShortage(std::current_exception()) ? "there was not enough memory for it" : exception.what();
        }
        try {
            facade.closeSimulation();
            facade.newSimulation(previous.timestep, previous.worldSize, previous.parameters);
            reason += "; an empty world of its size takes its place";
        } catch (std::exception const&) {
            facade.closeSimulation();
        }
        throw KivoException("The world could not be created, and the previous world could not be brought back: " + reason + ".");
    }

    [[noreturn]] void restoreAndRethrow(_SimulationFacade& facade, std::optional<KeptWorld> const& previous, char const* memoryShortageMessage)
    {
        if (previous) {
            restoreOrGiveUp(facade, *previous);
        }
        if (isMemoryShortage(std::current_exception())) {
            throw KivoException(memoryShortageMessage);
        }
        throw;
    }
}

void SimulationSessionService::replaceSimulation(std::function<void()> const& create)
{
    replaceSimulation(create, MemoryShortageMessage);
}

void SimulationSessionService::replaceSimulation(std::function<void()> const& create, char const* memoryShortageMessage)
{
    auto const backgroundUser = _backgroundFacadeUser.lock();
    if (backgroundUser) {
        backgroundUser->shutdown();
    }
    auto const restartBackgroundUser = [&] {
        if (backgroundUser) {
            backgroundUser->restart();
        }
    };
    try {
        auto facade = SimulationFacade::get();
        auto const previous = keepRunningWorld(*facade, memoryShortageMessage);
        try {
            facade->closeSimulation();
            create();
        } catch (...) {
            restoreAndRethrow(*facade, previous, memoryShortageMessage);
        }
    } catch (...) {
        restartBackgroundUser();
        throw;
    }
    restartBackgroundUser();
}

void SimulationSessionService::carryOnSimulation(std::function<void()> const& create)
{
    auto facade = SimulationFacade::get();
    auto const running = facade->isSimulationRunning();
    replaceSimulation(create);
    if (running) {
        facade->runSimulation();
    }
}

void SimulationSessionService::createSimulation(NewSimulationParameters const& newParameters)
{
    auto facade = SimulationFacade::get();
    auto parameters = newParameters.adoptSimulationParameters ? facade->getSimulationParameters() : SimulationParameters();
    StringHelper::copy(parameters.projectName.baseValue, newParameters.projectName);
    parameters.externalEnergyAmount.baseValue = newParameters.energy;

    replaceSimulation([&] { facade->newSimulation(0, newParameters.worldSize, parameters); });
}

std::optional<std::string> SimulationSessionService::loadSimulation(SimulationDesc desc)
{
    auto facade = SimulationFacade::get();
    try {
        replaceSimulation(
            [&] {
                facade->newSimulation(desc._timestep, desc._worldSize, desc._parameters);
                facade->setRealTime(desc._realTime);
                facade->setSimulationData(desc._content);
                facade->setStatisticsHistory(desc._statistics);
            },
            LoadMemoryShortageMessage);
    } catch (std::exception const& exception) {
        return exception.what();
    } catch (...) {
        return "Failed to load simulation.";
    }
    // The description ends here: its objects become the flashback as they are.
    SimulationFlashbackService::get().createFlashbackFromContent(std::move(desc._content));
    return std::nullopt;
}
