#include "Engine/Interface/SimulationSessionService.h"

#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Base/AddressSpaceReservation.h"
#include "Base/AvailableMemory.h"
#include "Base/FreedMemory.h"
#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Engine/Interface/CopiesGivenUp.h"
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
    std::shared_ptr<KeptWorld const> keepRunningWorld(_SimulationFacade& facade, char const* memoryShortageMessage)
    {
        // A world whose worker failed went with it, also when the failure was a lack of memory.
        try {
            facade.rethrowWorkerException();
        } catch (std::exception const&) {
            return nullptr;
        }
        try {
            return facade.keepWorld();
        } catch (std::exception const&) {
            if (isMemoryShortage(std::current_exception())) {
                throw KivoException(memoryShortageMessage);
            }
            return nullptr;
        }
    }

    std::string describeFailure(std::exception_ptr const& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (std::exception const& exception) {
            return exception.what();
        } catch (...) {
            return "The world could not be created.";
        }
    }

    // What the process mapped before less what it maps now; nothing where the system does not tell.
    uint64_t getGivenBackSince(std::optional<uint64_t> mappedBefore)
    {
        auto const mapped = readMappedMemory();
        return mappedBefore && mapped && *mappedBefore > *mapped ? *mappedBefore - *mapped : 0;
    }

    std::function<void()>& beforeBringBack()
    {
        static std::function<void()> hook;
        return hook;
    }

    // The kept world comes back in the room that it had when it was kept, beside its copy, which the failed world and
    // all that the attempt made have given back by now. Where another part of the program has taken that room meanwhile,
    // the copies for stepping back and the flashback are given up one by one, as a save gives them up. Where even then
    // it does not come back, the facade keeps it waiting: it is never given up for an empty world or for none.
    std::string bringBackGivingUpCopies(_SimulationFacade& facade, std::shared_ptr<KeptWorld const> const& previous)
    {
        std::vector<std::string> copiesGivenUp;
        while (true) {
            try {
                if (beforeBringBack()) {
                    beforeBringBack()();
                }
                facade.bringBack(previous);
                return describeCopiesGivenUp(copiesGivenUp, "the world");
            } catch (std::exception const& exception) {
                if (!isMemoryShortage(std::current_exception())) {
                    return describeCopiesGivenUp(copiesGivenUp, "the world") + " It waits outside the engine, for it could not be brought back into it ("
                        + exception.what() + "): a save still writes it, and the next call brings it back.";
                }
            }
            auto givenUp = SimulationFlashbackService::get().giveUpCopiesForMemory();
            if (!givenUp) {
                return describeCopiesGivenUp(copiesGivenUp, "the world")
                    + " It waits outside the engine, for there was not enough memory to bring it back into it: a save still writes it, and the next "
                      "call brings it back.";
            }
            copiesGivenUp.emplace_back(std::move(*givenUp));
        }
    }
}

void SimulationSessionService::testOnly_setBeforeBringBack(std::function<void()> hook)
{
    beforeBringBack() = std::move(hook);
}

void SimulationSessionService::replaceSimulation(std::function<void()> create)
{
    replaceSimulation(create, MemoryShortageMessage, [&] { create = nullptr; });
}

void SimulationSessionService::replaceSimulation(
    std::function<void()> const& create,
    char const* memoryShortageMessage,
    std::function<void()> const& giveBackAttempt)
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
        // What the previous world held stays its own while the new one is made: the attempt finds room only beside it
        // and is refused in words where there is none, and the world comes back in the room that it gave up.
        std::optional<AddressSpaceReservation> roomOfPrevious;
        try {
            auto const mappedWithPrevious = readMappedMemory();
            facade->closeSimulation();
            if (previous) {
                roomOfPrevious.emplace(getGivenBackSince(mappedWithPrevious));
            }
            create();
            roomOfPrevious.reset();
        } catch (...) {
            auto const shortage = isMemoryShortage(std::current_exception());
            if (previous) {
                // The failed world went with the close that its failure made; what the attempt was made from goes now.
                facade->closeSimulation();
                giveBackAttempt();
                FreedMemory::handBack();
                roomOfPrevious.reset();
                auto const told = bringBackGivingUpCopies(*facade, previous);
                if (shortage) {
                    throw KivoException(memoryShortageMessage + told);
                }
                if (!told.empty()) {
                    throw KivoException(describeFailure(std::current_exception()) + told);
                }
            } else if (shortage) {
                throw KivoException(memoryShortageMessage);
            }
            throw;
        }
    } catch (...) {
        restartBackgroundUser();
        throw;
    }
    restartBackgroundUser();
}

void SimulationSessionService::carryOnSimulation(std::function<void()> create)
{
    auto facade = SimulationFacade::get();
    auto const running = facade->isSimulationRunning();
    replaceSimulation(std::move(create));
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
            LoadMemoryShortageMessage,
            [&] { desc = SimulationDesc(); });
    } catch (std::exception const& exception) {
        return exception.what();
    } catch (...) {
        return "Failed to load simulation.";
    }
    // The description ends here: its objects become the flashback as they are.
    SimulationFlashbackService::get().createFlashbackFromContent(std::move(desc._content));
    return std::nullopt;
}
