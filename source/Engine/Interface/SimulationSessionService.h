#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BackgroundFacadeUser.h"
#include "Base/Vector2D.h"
#include "Data/Description/SimulationDesc.h"

// Replaces the running simulation by a new or a loaded one in a safe order: the persister's workers, which
// may use the simulation facade, stop first and start again at the end. A load makes the loaded world the flashback;
// every other replacement keeps the flashback that there is, which someone made and only a new one replaces.
// Called from one controlling thread at a time.
class SimulationSessionService
{
public:
    struct NewSimulationParameters
    {
        std::string projectName;
        IntVector2D worldSize;
        float energy = 0;                        // the external energy pool
        bool adoptSimulationParameters = false;  // start from the running simulation's parameters
    };

    static SimulationSessionService& get();

    // What a replacement says when the memory ran short as the world was made.
    static constexpr char const* MemoryShortageMessage = "The world could not be created: there was not enough memory for it. The world is kept as it was.";
    // What a load says when the memory ran short, be it while the file was read or the world was made.
    static constexpr char const* LoadMemoryShortageMessage =
        "The simulation could not be loaded: there was not enough memory for it. The world is kept as it was.";

    // The persister registers its workers when it becomes the process-wide one; programs without a persister
    // (tests, benchmarks) register none and replace simulations directly. Held weakly: the registering side
    // keeps the user and decides when it ends.
    void setBackgroundFacadeUser(BackgroundFacadeUser const& user) { _backgroundFacadeUser = user; }

    // When the creation fails, the world that ran before runs on as it was (a copy of it is kept meanwhile)
    // and the error passes on; a lack of memory says so in its message. Before the world comes back, create goes, with
    // all that it holds (the content of the new world): move into it what the new world is made from. The room that the
    // previous world gave up stays held for it meanwhile, so that the new world needs room beside it. A refusal never
    // costs the world: where it finds no room to come back, it waits outside the engine (_SimulationFacade::bringBack).
    void replaceSimulation(std::function<void()> create);
    // Replaces it by a world that carries it on (resized, its content rebuilt), which runs if the previous world ran.
    void carryOnSimulation(std::function<void()> create);
    void createSimulation(NewSimulationParameters const& parameters);
    // Empty on success, else the error; on an error the previous world runs on.
    std::optional<std::string> loadSimulation(SimulationDesc desc);

    // Runs before each bring-back of a kept world: a test makes the memory run short there.
    static void testOnly_setBeforeBringBack(std::function<void()> hook);

private:
    SimulationSessionService() = default;

    // giveBackAttempt frees what create was made from, once it failed.
    void replaceSimulation(std::function<void()> const& create, char const* memoryShortageMessage, std::function<void()> const& giveBackAttempt);

    std::weak_ptr<_BackgroundFacadeUser> _backgroundFacadeUser;
};
