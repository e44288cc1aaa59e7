#include "Engine/Interface/SimulationSessionService.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"

SimulationSessionService& SimulationSessionService::get()
{
    static std::mutex creationMutex;
    std::lock_guard lock(creationMutex);
    static SimulationSessionService instance;
    return instance;
}

void SimulationSessionService::replaceSimulation(std::function<void()> const& create)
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
        SimulationFacade::get()->closeSimulation();
        create();
    } catch (...) {
        restartBackgroundUser();
        throw;
    }
    restartBackgroundUser();
}

void SimulationSessionService::createSimulation(NewSimulationParameters const& newParameters)
{
    auto facade = SimulationFacade::get();
    auto parameters = newParameters.adoptSimulationParameters ? facade->getSimulationParameters() : SimulationParameters();
    auto& projectName = parameters.projectName.baseValue;
    auto const length = std::min(newParameters.projectName.size(), sizeof(projectName) - 1);
    std::memset(projectName, 0, sizeof(projectName));
    std::memcpy(projectName, newParameters.projectName.data(), length);
    parameters.externalEnergyAmount.baseValue = newParameters.energy;

    replaceSimulation([&] { facade->newSimulation(0, newParameters.worldSize, parameters); });
    SimulationFlashbackService::get().createFlashback();
}

std::optional<std::string> SimulationSessionService::loadSimulation(SimulationDesc desc)
{
    auto facade = SimulationFacade::get();
    std::optional<std::string> error;
    replaceSimulation([&] {
        auto const steps = std::vector<std::function<void()>>{
            [&] { facade->newSimulation(desc._timestep, desc._worldSize, desc._parameters); },
            [&] { facade->setRealTime(desc._realTime); },
            [&] { facade->setSimulationData(desc._content); },
            [&] { facade->setStatisticsHistory(desc._statistics); },
        };
        for (auto const& step : steps) {
            try {
                step();
            } catch (std::exception const& exception) {
                error = exception.what();
            } catch (...) {
                error = "Failed to load simulation.";
            }
            if (error) {
                break;
            }
        }
        if (error) {
            facade->closeSimulation();
            facade->newSimulation(desc._timestep, desc._worldSize, desc._parameters);
        }
    });
    if (error) {
        SimulationFlashbackService::get().createFlashback();
    } else {
        SimulationFlashbackService::get().createFlashbackFromContent(desc._content);
    }
    return error;
}
