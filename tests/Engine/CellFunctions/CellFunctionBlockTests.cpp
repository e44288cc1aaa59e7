/*
 * Runs whole time steps through SimulationKernelsService and uses the pulse counter of one
 * generator cell to see in which steps the cell-type kernels ran. The fixture adds the two kernel
 * services and the settings to the small test world.
 */
#include <gtest/gtest.h>

#include "CellFunctionTestWorld.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/SimulationKernelsService.h"

// The cell-type kernels inside the real time-step sequence: they run on every sixth step or when forced.
class CellFunctionBlockTests : public CellFunctionTestWorld
{
protected:
    void SetUp() override
    {
        CellFunctionTestWorld::SetUp();
        _settings.worldSize = {WorldWidth, WorldHeight};
        _settings.gpuSettings = GpuSettings{.numBlocks = 8, .warpsPerFluidBlock = 2};
        _settings.simulationParameters = _parameters;
        // The base fixture comes first because the reset below works on its _data, and both
        // services are initialised before that reset. TearDown goes the opposite way.
        GarbageCollectorKernelsService::get().init();
        SimulationKernelsService::get().init();
        SimulationKernelsService::get().resetGraphsAndDensity(_settings, _data);
        checkForCudaError(GpuRuntime::synchronizeDevice());
    }

    void TearDown() override
    {
        SimulationKernelsService::get().shutdown();
        GarbageCollectorKernelsService::get().shutdown();
        CellFunctionTestWorld::TearDown();
    }

    void calcTimestep(uint64_t timestep, bool forceCellFunctions = false)
    {
        SimulationKernelsService::get().calcTimestep(_settings, _data, _statistics, timestep, forceCellFunctions);
        // Waits for the step and turns a kernel failure into an exception before the host reads
        // anything.
        checkForCudaError(GpuRuntime::synchronizeDevice());
    }

    // The generator counts 6 pulses per cycle and nothing else touches the counter.
    uint32_t readGeneratorPulses()
    {
        // Searches by type instead of using the index from addCell, so a test may hold just one
        // generator.
        for (auto const& object : readObjects()) {
            if (object.type == ObjectType_Cell && object.getCell().cellType == CellType_Generator) {
                return object.getCell().cellTypeData.generator.numPulses;
            }
        }
        ADD_FAILURE() << "the generator cell is gone";
        return 0;
    }

    SimulationSettings _settings;
};

TEST_F(CellFunctionBlockTests, cellFunctionsRunOnEverySixthTimestepOrWhenForced)
{
    auto generator = addCell(CellType_Generator, {20, 20}, addCreature());
    modifyObject(generator, [](Object& object) { object.getCell().cellTypeData.generator = Generator{false, -1, 1, 0, GeneratorMode_SquareSignal, 1000, 0}; });
    for (uint64_t timestep = 0; timestep < 12; ++timestep) {
        calcTimestep(timestep);
    }
    EXPECT_EQ(readGeneratorPulses(), 12u) << "cycles at time steps 0 and 6";

    // 13 is no multiple of six, so only the force flag can bring the third cycle: 12 + 6 = 18.
    calcTimestep(13, true);
    EXPECT_EQ(readGeneratorPulses(), 18u);
}
