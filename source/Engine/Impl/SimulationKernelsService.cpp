/*
 * Advances the world, or a preview world, by one time step on the GPU by launching kernels in a
 * fixed order on one stream. Flags computed for the step choose which kernels take part. Outside
 * debug mode the sequence is recorded once per distinct set of flags as a graph, kept in a map and
 * replayed from then on. Conditions, loops and kernel arguments on the host are therefore
 * evaluated while recording, not while replaying, so a change to them must show in the flags or be
 * followed by resetGraphsAndDensity. init creates the stream and has to run before the first step;
 * shutdown releases the graphs and the stream.
 */
#include "Engine/Impl/SimulationKernelsService.h"

#include <algorithm>
#include <mutex>

#include "Base/GlobalSettings.h"
#include "Base/KernelTracer.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/CellTypes/CellTypeKernels.cuh"
#include "Engine/Impl/Kernels/Construction/ConstructionKernels.cuh"
#include "Engine/Impl/Kernels/Core/SimulationKernels.cuh"
#include "Engine/Impl/Kernels/Physics/ForceFieldKernels.cuh"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/LaunchKernel.h"

SimulationKernelsService& SimulationKernelsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static SimulationKernelsService instance;
    return instance;
}

// Pairs with shutdown: the maps are emptied without destroying what they hold and the stream
// handle is overwritten, so shutdown has to come before a second init.
void SimulationKernelsService::init()
{
    _graphs.clear();
    _previewGraphs.clear();
    checkForCudaError(GpuRuntime::createStream(&_stream));
}

void SimulationKernelsService::shutdown()
{
    // The recorded graphs go first, while the stream they were recorded on still exists.
    destroyGraphs();
    if (_stream) {
        checkForCudaError(GpuRuntime::destroyStream(_stream));
    }
    // With the handle null and the maps empty, a repeated shutdown finds nothing to release.
    _stream = nullptr;
}

// Runs one step of the world and returns only after the device has finished it. The host's
// timestep serves to pick the flags and to label the trace; the kernels do not receive it as an
// argument.
void SimulationKernelsService::calcTimestep(
    SimulationSettings const& settings,
    SimulationData const& data,
    SimulationStatistics const& statistics,
    uint64_t timestep,
    bool forceCellFunctions)
{
    auto flags = calcFlags(settings, timestep, forceCellFunctions);
    // Debug mode launches the kernels one by one instead of replaying a graph, so that the tracer
    // can follow them under the current timestep.
    if (GlobalSettings::get().isDebugMode()) {
        KernelTracer::get().setTimestep(timestep);
        launchTimestepSequence(flags, settings, data, statistics);
    } else {
        auto graph = _graphs.find(flags);
        if (graph == _graphs.end()) {
            // The recording finishes before its result enters the map. If it throws, no entry is
            // left behind and the next step with these flags records again.
            graph = _graphs.emplace(flags, captureTimestepGraph(flags, settings, data, statistics)).first;
        }
        checkForCudaError(GpuRuntime::launchGraph(graph->second, _stream));
    }
    // The cleanup below is not given the stream, so the step's kernels must be finished before it
    // starts on the same data.
    checkForCudaError(GpuRuntime::synchronizeStream(_stream));
    GarbageCollectorKernelsService::get().cleanupAfterTimestep(settings.gpuSettings, data);
}

// The preview counterpart of calcTimestep, with its own flags and its own map of graphs. It has no
// cleanup after the synchronization because the preview's cleanup is launched on the stream as
// part of the sequence, and is recorded with it.
void SimulationKernelsService::calcPreviewTimestep(
    SimulationSettings const& settings,
    SimulationData const& data,
    SimulationStatistics const& statistics,
    uint64_t timestep,
    bool forceCellFunctions,
    bool detailedSimulation)
{
    PreviewTimestepKernelFlags flags{
        .timestepMod3 = static_cast<int32_t>(timestep % 3),
        .cellFunctions = forceCellFunctions || timestep % 6 == 0,
        .detailedSimulation = detailedSimulation,
        .numBlocks = settings.gpuSettings.numBlocks,
    };
    if (GlobalSettings::get().isDebugMode()) {
        KernelTracer::get().setTimestep(timestep);
        launchPreviewTimestepSequence(flags, settings, data, statistics);
    } else {
        auto graph = _previewGraphs.find(flags);
        if (graph == _previewGraphs.end()) {
            graph = _previewGraphs.emplace(flags, capturePreviewTimestepGraph(flags, settings, data, statistics)).first;
        }
        checkForCudaError(GpuRuntime::launchGraph(graph->second, _stream));
    }
    checkForCudaError(GpuRuntime::synchronizeStream(_stream));
}

// Runs outside the time step, with no stream of its own given, and so never becomes part of a
// recorded graph. The selection has to precede the uptake, which works on what was selected.
void SimulationKernelsService::takeUpGenomesBySpawningPoints(SimulationSettings const& settings, SimulationData const& data)
{
    auto numBlocks = settings.gpuSettings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaSelectGenomesForUptakeBySpawningPoints, numBlocks, 8, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaTakeUpGenomesBySpawningPoints, numBlocks, 8, nullptr, data);
}

// Recorded launches hold the arguments they were recorded with, among them the data passed at that
// time. Dropping the graphs makes the next step record anew with the current data, which is needed
// once the arrays behind it have been replaced.
void SimulationKernelsService::resetGraphsAndDensity(SimulationSettings const& settings, SimulationData const& data)
{
    destroyGraphs();
    KIVO_LAUNCH_KERNEL(cudaResetDensity, settings.gpuSettings.numBlocks, 8, nullptr, data);
}

// Derives the key under which a graph is stored, so two steps with equal flags must need the same
// launches. With unchanged settings and nothing forced, timesteps 0 to 5 give remainders 0, 1, 2,
// 0, 1, 2 and cell functions only at 0. That makes four distinct graphs: steps 1 and 4 share one,
// as do 2 and 5, while 0 and 3 differ.
TimestepKernelFlags SimulationKernelsService::calcFlags(SimulationSettings const& settings, uint64_t timestep, bool forceCellFunctions)
{
    auto const& parameters = settings.simulationParameters;
    // A layer's rigidity counts even where its override is off.
    auto rigidity = parameters.rigidityOfSolids.baseValue != 0.0f;
    for (int layer = 0; layer < parameters.numLayers; ++layer) {
        rigidity |= parameters.rigidityOfSolids.layerValues[layer].value != 0.0f;
    }
    return TimestepKernelFlags{
        .timestepMod3 = static_cast<int32_t>(timestep % 3),
        .cellFunctions = forceCellFunctions || timestep % 6 == 0,
        .forceFields = parameters.numLayers >= 1,
        .clusters = rigidity,
        .numBlocks = settings.gpuSettings.numBlocks,
    };
}

// The order of one world step. It is used both for direct launches in debug mode and for
// recording, so both run the same kernels. Launches on one stream execute in the order given,
// which lets each stage build on the finished results of those before it.
void SimulationKernelsService::launchTimestepSequence(
    TimestepKernelFlags const& flags,
    SimulationSettings const& settings,
    SimulationData const& data,
    SimulationStatistics const& statistics)
{
    auto numBlocks = flags.numBlocks;
    launchPreparationAndGrids(numBlocks, data);
    launchFluidForces(settings.gpuSettings, data);
    if (flags.forceFields) {
        launchForceFields(numBlocks, data);
    }
    launchMotion(numBlocks, flags.timestepMod3, data);
    launchEnergyFlow(numBlocks, data);
    launchCellStates(numBlocks, data);
    if (flags.cellFunctions) {
        launchCellFunctions(numBlocks, data, statistics);
    }
    launchFriction(numBlocks, flags.timestepMod3, false, data);
    // The cluster kernels run on every third step at most, and only if some rigidity is set.
    if (flags.timestepMod3 == 0 && flags.clusters) {
        launchClusters(numBlocks, data);
    }
    launchStructuralOperations(numBlocks, false, data);
    launchIncTimestep(data);
}

// Turns the launch sequence into an executable graph that the caller owns; it lives in the map
// until destroyGraphs. While the capture is open, launches on the stream are recorded and do not
// run, so the caller still has to launch the result for the current step.
GpuGraphExec SimulationKernelsService::captureTimestepGraph(
    TimestepKernelFlags const& flags,
    SimulationSettings const& settings,
    SimulationData const& data,
    SimulationStatistics const& statistics)
{
    checkForCudaError(GpuRuntime::beginCapture(_stream, GpuCaptureMode::Global));
    GpuGraph graph = nullptr;
    try {
        launchTimestepSequence(flags, settings, data, statistics);
    } catch (...) {
        // A recording that found no memory ends here: a stream left capturing would record the next launches
        // instead of running them.
        if (GpuRuntime::endCapture(_stream, &graph) == GpuSuccess) {
            // The result is deliberately left unchecked, so that a failure here cannot replace the
            // exception being passed on.
            GpuRuntime::destroyGraph(graph);
        }
        throw;
    }
    checkForCudaError(GpuRuntime::endCapture(_stream, &graph));
    GpuGraphExec result = nullptr;
    checkForCudaError(GpuRuntime::instantiateGraph(&result, graph));
    // The executable graph is independent of the graph it was instantiated from, which is no
    // longer needed.
    checkForCudaError(GpuRuntime::destroyGraph(graph));
    return result;
}

// A reduced world step: force fields and clusters are absent whatever the parameters say, and
// energy flow runs only in the detailed simulation.
void SimulationKernelsService::launchPreviewTimestepSequence(
    PreviewTimestepKernelFlags const& flags,
    SimulationSettings const& settings,
    SimulationData const& data,
    SimulationStatistics const& statistics)
{
    auto numBlocks = flags.numBlocks;
    launchPreparationAndGrids(numBlocks, data);
    launchFluidForces(settings.gpuSettings, data);
    launchMotion(numBlocks, flags.timestepMod3, data);
    if (flags.detailedSimulation) {
        launchEnergyFlow(numBlocks, data);
    }
    launchCellStates(numBlocks, data);
    if (flags.cellFunctions) {
        launchPreviewCellFunctions(numBlocks, flags.detailedSimulation, data, statistics);
    }
    launchFriction(numBlocks, flags.timestepMod3, true, data);
    launchStructuralOperations(numBlocks, true, data);
    // Launched on the stream and before the timestep is raised, so a replayed graph cleans up as
    // well.
    GarbageCollectorKernelsService::get().cleanupAfterPreviewTimestep(_stream, numBlocks, data);
    launchIncTimestep(data);
}

GpuGraphExec SimulationKernelsService::capturePreviewTimestepGraph(
    PreviewTimestepKernelFlags const& flags,
    SimulationSettings const& settings,
    SimulationData const& data,
    SimulationStatistics const& statistics)
{
    checkForCudaError(GpuRuntime::beginCapture(_stream, GpuCaptureMode::Global));
    launchPreviewTimestepSequence(flags, settings, data, statistics);
    GpuGraph graph = nullptr;
    checkForCudaError(GpuRuntime::endCapture(_stream, &graph));
    GpuGraphExec result = nullptr;
    checkForCudaError(GpuRuntime::instantiateGraph(&result, graph));
    checkForCudaError(GpuRuntime::destroyGraph(graph));
    return result;
}

// A single thread prepares the step before the parallel kernels start. The grids are filled before
// the radiation kernel and the later force kernels run.
void SimulationKernelsService::launchPreparationAndGrids(int numBlocks, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_prepare, 1, 1, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_init, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_fillGrids, numBlocks, 64, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_radiation, numBlocks, 64, _stream, data);
}

// W warps per block and N / W blocks keep the total number of threads at about N * 32.
void SimulationKernelsService::launchFluidForces(GpuSettings const& gpuSettings, SimulationData const& data)
{
    auto warps = gpuSettings.warpsPerFluidBlock;
    // The division rounds down: 1000 blocks with 16 warps give 62 blocks of 512 threads, 31744
    // instead of 32000. With more warps than blocks it would give 0, which the lower bound turns
    // into one block.
    auto numBlocks = std::max(1, gpuSettings.numBlocks / warps);
    // Decided when compiling. Only the single-thread form gets these three passes, in blocks of
    // one thread, and they must precede the force kernels.
    if constexpr (DefaultWarpForm == WarpForm::SingleThread) {
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_orderRecords_placeRows, 1, 1, _stream, data);
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_orderRecords_fillRows, gpuSettings.numBlocks, 1, _stream, data);
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_sumFluidInBlocks, gpuSettings.numBlocks, 1, _stream, data);
    }
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_calcFluidForces, numBlocks, 32 * warps, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_calcFluidBoundaryForces, numBlocks, 32 * warps, _stream, data);
}

void SimulationKernelsService::launchForceFields(int numBlocks, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaApplyForceFields, numBlocks, 8, _stream, data);
}

// Angular connection forces act only on every third step.
void SimulationKernelsService::launchMotion(int numBlocks, int timestepMod3, SimulationData const& data)
{
    auto considerAngles = timestepMod3 == 0;
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_applyForces, numBlocks, 16, _stream, data);
    // Few but large blocks: 64 become 4 blocks of 128 threads, and any count below 16 becomes one
    // block.
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_moveEnergyParticlesNearSolids, std::max(1, numBlocks / 16), 128, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_calcConnectionForces, numBlocks, 16, _stream, data, considerAngles, false);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_verletPositionUpdate, numBlocks, 16, _stream, data);
    // Calculated a second time because the position update has moved the objects: the velocity
    // update needs the forces at the new positions too. The last argument tells the two passes
    // apart, while the angle setting must be the same in both.
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_calcConnectionForces, numBlocks, 16, _stream, data, considerAngles, true);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_verletVelocityUpdate, numBlocks, 16, _stream, data);
}

void SimulationKernelsService::launchEnergyFlow(int numBlocks, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_energyFlow, numBlocks, 32, _stream, data);
}

void SimulationKernelsService::launchCellStates(int numBlocks, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellState_substep1, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellState_substep2, numBlocks, 8, _stream, data);
}

// The order matters: signals come first, and genomes are mutated and their gene graphs repaired
// before construction reads them. The false passed to mutation and construction marks the world,
// where the preview passes true.
void SimulationKernelsService::launchCellFunctions(int numBlocks, SimulationData const& data, SimulationStatistics const& statistics)
{
    launchSignals(numBlocks, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_prepare_substep1, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_generator, numBlocks, 8, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_processSpawnedSeeds, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_mutate, numBlocks, 16, _stream, data, statistics, false);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_spawningPoints_createSeeds, 1, 64, _stream, data);
    launchGeneGraphRepair(numBlocks, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_construct, numBlocks, 1, _stream, data, statistics, false);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_countConstructorsNeedingEnergy, numBlocks, 8, _stream, data);
    // A single thread works between two parallel kernels: the count over all constructors is
    // complete before it runs, and its result is ready before energy is handed out.
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_prepareExternalEnergyInflow, 1, 1, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_provideExternalEnergy, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_injector, numBlocks, 8, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_sensor, numBlocks, 64, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_attacker, numBlocks, 4, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_depot, numBlocks, 4, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_muscle, numBlocks, 8, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_reconnector, numBlocks, 8, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_detonator, numBlocks, 64, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_digestor, numBlocks, 8, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_memory, numBlocks, 8, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_communicator, numBlocks, 64, _stream, data, statistics);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_void, numBlocks, 8, _stream, data, statistics);
}

// The signal kernel needs blocks of exactly 32 threads: one thread per input and output of a cell.
void SimulationKernelsService::launchSignals(int numBlocks, SimulationData const& data, SimulationStatistics const& statistics)
{
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_signal_calcSignal, numBlocks, 32, _stream, data, statistics);
    // A separate kernel, so that the signals of all cells are calculated before the first one is
    // replaced.
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_signal_setSignal, numBlocks, 8, _stream, data);
}

// Shared by world and preview, between mutation and construction. The transitive cell numbers come
// last because the kernels before them can still change the graph.
void SimulationKernelsService::launchGeneGraphRepair(int numBlocks, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_geneGraph_voidNodesUnreachableFromLastNode, numBlocks, 16, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_geneGraph_removeCyclesNotThroughRoot, numBlocks, 16, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_geneGraph_removeUnreachableGenesFromRoot, numBlocks, 16, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_geneGraph_limitGenesWithSeparation, numBlocks, 16, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_geneGraph_updateTransitiveNumCells, numBlocks, 16, _stream, data);
}

// Mutation, repair and construction always run, so that a creature grows even in the simple
// preview. Signals, generators, muscles and void cells join only in the detailed one; the other
// cell types have no kernel here.
void SimulationKernelsService::launchPreviewCellFunctions(
    int numBlocks,
    bool detailedSimulation,
    SimulationData const& data,
    SimulationStatistics const& statistics)
{
    if (detailedSimulation) {
        launchSignals(numBlocks, data, statistics);
    }
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_prepare_substep1, numBlocks, 8, _stream, data);
    if (detailedSimulation) {
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_generator, numBlocks, 8, _stream, data, statistics);
    }
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_mutate, numBlocks, 16, _stream, data, statistics, true);
    launchGeneGraphRepair(numBlocks, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_constructor_construct, numBlocks, 1, _stream, data, statistics, true);
    if (detailedSimulation) {
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_muscle, numBlocks, 8, _stream, data, statistics);
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_cellType_void, numBlocks, 8, _stream, data, statistics);
    }
}

// Inner friction acts only on every third step and before the general friction, which runs on each
// step and is told whether it works on a preview.
void SimulationKernelsService::launchFriction(int numBlocks, int timestepMod3, bool preview, SimulationData const& data)
{
    if (timestepMod3 == 0) {
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_applyInnerFriction, numBlocks, 16, _stream, data);
    }
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_physics_applyFriction, numBlocks, 16, _stream, data, preview);
}

void SimulationKernelsService::launchClusters(int numBlocks, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaInitClusterData, numBlocks, 8, _stream, data);
    // The number of passes is fixed, since a recorded sequence cannot loop until the clusters stop
    // changing.
    for (int iteration = 0; iteration < 3; ++iteration) {
        KIVO_LAUNCH_KERNEL(cudaFindClusterIteration, numBlocks, 8, _stream, data);
    }
    KIVO_LAUNCH_KERNEL(cudaFindClusterBoundaries, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaAccumulateClusterPosAndVel, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaAccumulateClusterAngularProp, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaApplyClusterData, numBlocks, 8, _stream, data);
}

// The preview has no fifth substep: its particles never turn into free cells.
void SimulationKernelsService::launchStructuralOperations(int numBlocks, bool preview, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_structuralOperations_substep1, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_structuralOperations_substep2, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_structuralOperations_substep3, numBlocks, 8, _stream, data);
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_structuralOperations_substep4, numBlocks, 8, _stream, data);
    if (!preview) {
        KIVO_LAUNCH_KERNEL(cudaNextTimestep_structuralOperations_substep5, numBlocks, 8, _stream, data);
    }
}

// Comes last in both sequences, so that the kernels before it work with the same timestep. One
// block with one thread raises it once.
void SimulationKernelsService::launchIncTimestep(SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaNextTimestep_incTimestep, 1, 1, _stream, data);
}

void SimulationKernelsService::destroyGraphs()
{
    for (auto const& [flags, graph] : _graphs) {
        checkForCudaError(GpuRuntime::destroyGraphExec(graph));
    }
    for (auto const& [flags, graph] : _previewGraphs) {
        checkForCudaError(GpuRuntime::destroyGraphExec(graph));
    }
    // Emptied at once, since a later step would otherwise find and launch a destroyed graph.
    _graphs.clear();
    _previewGraphs.clear();
}
