/*
 * Runs a real engine session around each test and builds the small entities that tests fill it
 * with. The facade is registered as the process-wide instance before the session opens at time
 * step 0, so code that asks for the global facade and code that uses the fixture's pointer reach
 * the same engine.
 */
#include "FacadeTestWorld.h"

#include <thread>

void FacadeTestWorld::SetUp()
{
    _facade = std::make_shared<_SimulationFacadeImpl>();
    SimulationFacade::setInstance(_facade);
    _facade->newSimulation(0, WorldSize, SimulationParameters());
}

void FacadeTestWorld::TearDown()
{
    // The session ends while the facade is still registered; the global reference and the
    // fixture's own are dropped after that.
    _facade->closeSimulation();
    SimulationFacade::setInstance(nullptr);
    _facade.reset();
}

bool FacadeTestWorld::waitFor(std::function<bool()> const& condition, std::chrono::milliseconds timeout)
{
    auto const deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

ObjectDesc createSolid(uint64_t id, RealVector2D pos, float energy)
{
    ObjectDesc result(false);
    result._id = id;
    result._pos = pos;
    result._type = SolidDesc{energy};
    return result;
}

ObjectDesc createFluid(uint64_t id, RealVector2D pos, float energy)
{
    ObjectDesc result(false);
    result._id = id;
    result._pos = pos;
    result._type = FluidDesc{energy, 0};
    return result;
}

EnergyDesc createEnergyParticle(uint64_t id, RealVector2D pos, float energy)
{
    EnergyDesc result;
    result._id = id;
    result._pos = pos;
    result._energy = energy;
    return result;
}

ContentDesc createSmallWorld()
{
    ContentDesc result;
    for (int i = 0; i < 5; ++i) {
        // Columns lie at x = 20, 30, 40, 50 and 60; solids get ids 10 to 14 and fluids 20 to 24,
        // so no id repeats.
        result._objects.push_back(createSolid(10 + i, {20.0f + 10.0f * i, 40.0f}));
        result._objects.push_back(createFluid(20 + i, {20.0f + 10.0f * i, 60.0f}));
    }
    result._energies.push_back(createEnergyParticle(30, {50.0f, 20.0f}));
    return result;
}
