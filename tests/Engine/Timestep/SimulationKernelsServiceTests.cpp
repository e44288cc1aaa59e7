/*
 * Runs whole time steps on the GPU through SimulationKernelsService and checks the outcome from
 * the host. The fixture starts the services on top of the test world, setParameters uploads
 * parameters and drops the cached graphs, and calcTimestep launches one step and waits for it. The
 * tests then read device values back, count cached graphs or evaluate a profiler report. Debug
 * mode is global state that switches from replaying cached graphs to launching kernels directly,
 * so it must be off again before another test starts.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/SimulationKernelsService.h"
#include "TimestepTestWorld.h"

namespace
{
    constexpr GpuSettings TestGpuSettings{.numBlocks = 8, .warpsPerFluidBlock = 2};
}

class SimulationKernelsServiceTests : public TimestepTestWorld
{
protected:
    // The world of the base class has to exist before the rest. TearDown undoes these steps in
    // reverse order.
    void SetUp() override
    {
        TimestepTestWorld::SetUp();
        _statistics.init();
        _settings.worldSize = {WorldWidth, WorldHeight};
        _settings.gpuSettings = TestGpuSettings;
        GarbageCollectorKernelsService::get().init();
        SimulationKernelsService::get().init();
    }

    void TearDown() override
    {
        // A test may end with debug mode still on, so it is reset here; otherwise the next test
        // would find no cached graphs.
        GlobalSettings::get().setDebugMode(false);
        SimulationKernelsService::get().shutdown();
        GarbageCollectorKernelsService::get().shutdown();
        if (isDeviceMemoryValid()) {
            _statistics.free();
        }
        TimestepTestWorld::TearDown();
    }

    // Stores the parameters both in the fixture and in _settings, uploads them and leaves an empty
    // graph cache. A test that wants to keep its cached graphs changes _settings directly instead
    // of calling this.
    void setParameters(SimulationParameters const& parameters)
    {
        _parameters = parameters;
        _settings.simulationParameters = parameters;
        uploadParameters();
        SimulationKernelsService::get().resetGraphsAndDensity(_settings, _data);
        checkForCudaError(GpuRuntime::synchronizeDevice());
    }

    // Waits for the device after the launch, so that an error in the step surfaces here and the
    // caller can read device memory at once.
    void calcTimestep(SimulationData const& data, uint64_t timestep, bool forceCellFunctions = false)
    {
        SimulationKernelsService::get().calcTimestep(_settings, data, _statistics, timestep, forceCellFunctions);
        checkForCudaError(GpuRuntime::synchronizeDevice());
    }

    // Free cells that radiate, a source that emits, connected solids and a few fluid particles.
    void populate()
    {
        auto parameters = SimulationParameters();
        // Index 1 is the colour given to the free cells below, so the strength of 0.2 and the
        // threshold of 0 apply to them.
        parameters.radiationType2Strength.baseValue.values[1] = 0.2f;
        parameters.radiationType2Threshold.baseValue.values[1] = 0;
        parameters.numSources = 1;
        parameters.sourcePosition.sourceValues[0] = {40, 20};
        parameters.sourceRadius.sourceValues[0] = 4;
        parameters.sourceRelativeStrength.sourceValues[0].value = 0.5f;
        parameters.externalEnergyAmount.baseValue = 1000;
        setParameters(parameters);

        // Objects are addressed by their order in this list: 0 to 19 are free cells, 20 to 23
        // solids, 24 to 29 fluid. The connect call below relies on that and chains the four
        // solids.
        std::vector<TestObject> objects;
        for (int i = 0; i < 20; ++i) {
            objects.push_back({.type = ObjectType_FreeCell, .pos = {2.5f + 3 * i, 30.5f}, .vel = {0.05f, 0}, .energy = 50, .color = 1});
        }
        for (int i = 0; i < 4; ++i) {
            objects.push_back({.type = ObjectType_Solid, .pos = {10.5f + i, 10.5f}, .energy = 1});
        }
        for (int i = 0; i < 6; ++i) {
            objects.push_back({.type = ObjectType_Fluid, .pos = {30.5f + 0.7f * i, 40.5f}, .energy = 2});
        }
        addObjects(objects);
        connect({{20, 21}, {21, 22}, {22, 23}});
        // One particle exists from the start, so a test that looks for released energy has to find
        // more than one.
        addEnergy({5.5f, 5.5f}, {0.2f, 0.1f}, 30, 1);
    }

    SimulationSettings _settings;
    SimulationStatistics _statistics;
};

TEST_F(SimulationKernelsServiceTests, oneGraphIsCachedPerFlagCombination)
{
    auto& service = SimulationKernelsService::get();
    setParameters(SimulationParameters());

    std::vector<size_t> numGraphs;
    // Steps 0, 1 and 2 each add a graph. Step 3 has the same remainder modulo 3 as step 0 but runs
    // no cell functions, so it adds the fourth. Steps 4 to 6 find their graphs in the cache, and
    // the count stays at 4.
    for (uint64_t timestep = 0; timestep <= 6; ++timestep) {
        calcTimestep(_data, timestep);
        numGraphs.push_back(service.getNumCachedGraphs());
    }
    EXPECT_EQ((std::vector<size_t>{1, 2, 3, 4, 4, 4, 4}), numGraphs) << "keys: (0, cell functions), 1, 2, (0, none)";
    // The device counter holds the number of the next step, so it reads 7 after steps 0 to 6.
    // Replayed graphs must advance it just as newly built ones do.
    EXPECT_EQ(7u, readDeviceValue(_data.timestep));

    calcTimestep(_data, 1, true);
    EXPECT_EQ(5u, service.getNumCachedGraphs()) << "forced cell functions";

    auto withLayer = _parameters;
    withLayer.numLayers = 1;
    // Written straight into _settings, because setParameters would drop the graphs and the count
    // could not go on from 5.
    _settings.simulationParameters = withLayer;
    calcTimestep(_data, 1, true);
    EXPECT_EQ(6u, service.getNumCachedGraphs()) << "force fields";

    withLayer.rigidityOfSolids.layerValues[0] = {0.5f, false};
    _settings.simulationParameters = withLayer;
    calcTimestep(_data, 1, true);
    EXPECT_EQ(7u, service.getNumCachedGraphs()) << "clusters from a layer value whose override is off";

    // With numLayers at 1 only layerValues[0] is in use, and it is back at 0. The key then equals
    // that of the force field graph cached two calls earlier, which is replayed.
    withLayer.rigidityOfSolids.layerValues[0] = {0, false};
    withLayer.rigidityOfSolids.layerValues[1] = {0.5f, true};
    _settings.simulationParameters = withLayer;
    calcTimestep(_data, 1, true);
    EXPECT_EQ(7u, service.getNumCachedGraphs()) << "layers beyond the number of layers do not count";

    _settings.gpuSettings.numBlocks = 4;
    calcTimestep(_data, 1, true);
    EXPECT_EQ(8u, service.getNumCachedGraphs()) << "grid size";
}

TEST_F(SimulationKernelsServiceTests, parameterResetDropsGraphsAndResetsDensity)
{
    addObjects({{.type = ObjectType_Fluid, .pos = {5.5f, 5.5f}}});
    setParameters(SimulationParameters());
    calcTimestep(_data, 0);
    ASSERT_EQ(1u, SimulationKernelsService::get().getNumCachedGraphs());
    auto pointer = readObjectPointers().front();
    auto object = readDeviceValue(pointer);
    // 0.25 differs from the 1.0 that the reset writes, so the last check cannot pass on a density
    // that was left alone.
    object.density = 0.25f;
    writeDeviceValue(pointer, object);

    SimulationKernelsService::get().resetGraphsAndDensity(_settings, _data);
    checkForCudaError(GpuRuntime::synchronizeDevice());

    EXPECT_EQ(0u, SimulationKernelsService::get().getNumCachedGraphs());
    EXPECT_FLOAT_EQ(1.0f, readDeviceValue(pointer).density);
}

TEST_F(SimulationKernelsServiceTests, graphReplayEqualsDirectLaunchesInDebugMode)
{
    populate();
    SimulationData debugWorld = _data;
    // The copy starts out with the same array pointers as _data. init and resize give it arrays of
    // its own, so the two runs do not write into each other's world.
    debugWorld.init(WorldWidth, WorldHeight, 0);
    debugWorld.resize({.objects = 2000, .energies = 2000, .heap = 4 << 20, .spawningPoints = 16});
    // populate fills _data only, so the second world takes that place for one call and is then
    // swapped back. Both worlds start from the same objects and parameters.
    std::swap(debugWorld, _data);
    populate();
    std::swap(debugWorld, _data);

    // Thirteen steps meet each remainder modulo 3 at least four times, so graphs are replayed as
    // well as recorded.
    constexpr int NumSteps = 13;
    for (uint64_t timestep = 0; timestep < NumSteps; ++timestep) {
        calcTimestep(_data, timestep);
    }
    GlobalSettings::get().setDebugMode(true);
    for (uint64_t timestep = 0; timestep < NumSteps; ++timestep) {
        calcTimestep(debugWorld, timestep);
    }
    GlobalSettings::get().setDebugMode(false);

    auto graphObjects = readObjects();
    auto graphEnergies = readEnergies();
    // The read helpers look at _data too. The swap must be undone before free(), or the fixture's
    // own arrays would be released instead of those of the debug world.
    std::swap(debugWorld, _data);
    auto debugObjects = readObjects();
    auto debugEnergies = readEnergies();
    std::swap(debugWorld, _data);
    debugWorld.free();

    EXPECT_GT(graphEnergies.size(), 1u) << "radiation and the source released particles";
    ASSERT_EQ(graphObjects.size(), debugObjects.size());
    for (size_t i = 0; i < graphObjects.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact comparison, also for floats: both runs start from equal input and should launch
        // the same kernels in the same order, so even a rounding difference counts as a deviation.
        EXPECT_EQ(graphObjects[i].id, debugObjects[i].id);
        EXPECT_EQ(graphObjects[i].pos.x, debugObjects[i].pos.x);
        EXPECT_EQ(graphObjects[i].pos.y, debugObjects[i].pos.y);
        EXPECT_EQ(graphObjects[i].vel.x, debugObjects[i].vel.x);
        EXPECT_EQ(graphObjects[i].getEnergy(), debugObjects[i].getEnergy());
        EXPECT_EQ(graphObjects[i].numConnections, debugObjects[i].numConnections);
    }
    ASSERT_EQ(graphEnergies.size(), debugEnergies.size());
    for (size_t i = 0; i < graphEnergies.size(); ++i) {
        EXPECT_EQ(graphEnergies[i].energy, debugEnergies[i].energy);
        EXPECT_EQ(graphEnergies[i].pos.x, debugEnergies[i].pos.x);
    }
}

TEST_F(SimulationKernelsServiceTests, gridsAreEmptyAgainAfterATimestep)
{
    populate();
    // Steps 0 to 2 cover each remainder modulo 3 once, so the clean-up is tested behind every one
    // of these step variants.
    for (uint64_t timestep = 0; timestep < 3; ++timestep) {
        calcTimestep(_data, timestep);
    }

    // Empty looks different in each grid: -1 as the first index of an object list, a null pointer
    // for energy particles, and zero bits in the solid tiles.
    std::vector<int32_t> objectCells(WorldWidth * WorldHeight);
    copyDeviceToHost(objectCells.data(), _data.objectGrid.cells, objectCells.size() * sizeof(int32_t));
    EXPECT_EQ(objectCells.size(), std::count(objectCells.begin(), objectCells.end(), -1));
    std::vector<Energy*> energyCells(WorldWidth * WorldHeight);
    copyDeviceToHost(energyCells.data(), _data.energyParticleGrid.cells, energyCells.size() * sizeof(Energy*));
    EXPECT_EQ(energyCells.size(), std::count(energyCells.begin(), energyCells.end(), nullptr));
    auto const& occupancy = _data.solidGrid.occupancy;
    std::vector<uint64_t> tiles(occupancy.numTilesX * occupancy.numTilesY);
    copyDeviceToHost(tiles.data(), occupancy.tiles, tiles.size() * sizeof(uint64_t));
    EXPECT_EQ(tiles.size(), std::count(tiles.begin(), tiles.end(), 0ull));
    EXPECT_EQ(0.0f, readDeviceValue(_data.solidGrid.maxReach));
}

TEST_F(SimulationKernelsServiceTests, debugModeRunsTheConditionalBlocksAtTheirTimesteps)
{
    auto parameters = SimulationParameters();
    parameters.rigidityOfSolids.baseValue = 0.5f;
    setParameters(parameters);
    // Set after setParameters, which replaces only the simulation parameters in _settings. Four
    // warps of 32 threads give the 128 threads expected for the fluid kernel below.
    _settings.gpuSettings = {.numBlocks = 1, .warpsPerFluidBlock = 4};
    auto profilePath = std::filesystem::temp_directory_path() / "kivo-timestep-tests-profile.txt";
    GlobalSettings::get().setDebugMode(true);
    KernelProfiler::get().start(profilePath);

    for (uint64_t timestep = 0; timestep < 6; ++timestep) {
        calcTimestep(_data, timestep);
    }
    auto report = KernelProfiler::get().getReport();
    KernelProfiler::get().stop();
    std::filesystem::remove(profilePath);

    struct Launches
    {
        uint64_t calls = 0;
        int blocks = 0;
        int threads = 0;
    };
    std::map<std::string, Launches> launches;
    // Matches a leading column, the kernel name, the calls, three columns that are skipped, the
    // blocks and the threads. Lines of any other shape are passed over.
    std::regex const row(R"(^\S+\s+(cuda\w+)\s+(\d+)\s+\S+\s+\S+\s+\S+\s+(\d+)\s+(\d+)\s*$)");
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, row)) {
            launches[match[1]] = {std::stoull(match[2]), std::stoi(match[3]), std::stoi(match[4])};
        }
    }
    SCOPED_TRACE(report);
    EXPECT_EQ(0u, SimulationKernelsService::get().getNumCachedGraphs());
    // operator[] creates a zeroed entry for a kernel that is absent from the report, so a kernel
    // that was not launched reads as 0 calls.
    EXPECT_EQ(6u, launches["cudaNextTimestep_prepare"].calls);
    EXPECT_EQ(1u, launches["cudaNextTimestep_signal_calcSignal"].calls) << "cell functions at time step 0 only";
    EXPECT_EQ(2u, launches["cudaNextTimestep_physics_applyInnerFriction"].calls) << "time steps 0 and 3";
    EXPECT_EQ(2u, launches["cudaInitClusterData"].calls) << "time steps 0 and 3";
    // Clusters are initialised in two of the six steps, so six calls mean three iterations per
    // clustering step on average.
    EXPECT_EQ(6u, launches["cudaFindClusterIteration"].calls);
    EXPECT_EQ(6u, launches["cudaNextTimestep_physics_applyFriction"].calls);
    EXPECT_EQ(0u, launches["cudaApplyForceFields"].calls) << "no layers";
    for (auto substep : {"1", "2", "3", "4", "5"}) {
        EXPECT_EQ(6u, launches[std::string("cudaNextTimestep_structuralOperations_substep") + substep].calls);
    }
    auto const& fluid = launches["cudaNextTimestep_physics_calcFluidForces"];
    EXPECT_EQ(1, fluid.blocks);
    EXPECT_EQ(128, fluid.threads);
    EXPECT_EQ(64, launches["cudaNextTimestep_physics_fillGrids"].threads);
}

TEST_F(SimulationKernelsServiceTests, previewTimestepsUseTheirOwnCache)
{
    populate();
    auto& service = SimulationKernelsService::get();
    for (uint64_t timestep = 0; timestep < 4; ++timestep) {
        // The last argument alternates, so steps 0 and 3 differ in it although they share the
        // remainder modulo 3. The four calls are four different combinations, and none can replay
        // the graph of another.
        service.calcPreviewTimestep(_settings, _data, _statistics, timestep, false, timestep % 2 == 0);
    }
    checkForCudaError(GpuRuntime::synchronizeDevice());
    EXPECT_EQ(0u, service.getNumCachedGraphs());
    EXPECT_EQ(4u, service.getNumCachedPreviewGraphs());
    EXPECT_EQ(4u, readDeviceValue(_data.timestep));
    for (auto pointer : readObjectPointers()) {
        EXPECT_NE(nullptr, pointer) << "the preview sequence compacts the arrays itself";
    }
}
