#pragma once

#include <compare>
#include <cstdint>
#include <map>

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "Engine/Impl/SimulationSettings.h"
#include "GpuRuntime/GpuRuntime.h"

// The conditions that decide which optional blocks a world time step runs; one cached graph per value.
// Compared member by member in declaration order.
struct TimestepKernelFlags
{
    int32_t timestepMod3 = 0;
    bool cellFunctions = false;
    bool forceFields = false;
    bool clusters = false;
    int32_t numBlocks = 0;

    auto operator<=>(TimestepKernelFlags const&) const = default;
};

struct PreviewTimestepKernelFlags
{
    int32_t timestepMod3 = 0;
    bool cellFunctions = false;
    bool detailedSimulation = false;  // signals, muscles and energy flow
    int32_t numBlocks = 0;

    auto operator<=>(PreviewTimestepKernelFlags const&) const = default;
};

// Computes time steps of the world and of the preview world as fixed kernel sequences on its own stream,
// recorded once per flag combination into a GPU graph and replayed from then on. In debug mode the
// sequences are launched directly, each launch synchronised and profiled. Used only by the thread that
// owns the GPU; the caches are not locked.
class SimulationKernelsService
{
public:
    static SimulationKernelsService& get();

    void init();
    void shutdown();

    // forceCellFunctions runs the cell-function block regardless of the time step.
    void calcTimestep(
        SimulationSettings const& settings,
        SimulationData const& data,
        SimulationStatistics const& statistics,
        uint64_t timestep,
        bool forceCellFunctions);

    void calcPreviewTimestep(
        SimulationSettings const& settings,
        SimulationData const& data,
        SimulationStatistics const& statistics,
        uint64_t timestep,
        bool forceCellFunctions,
        bool detailedSimulation);

    // Launched on the default stream; the caller synchronises the device afterwards.
    void takeUpGenomesBySpawningPoints(SimulationSettings const& settings, SimulationData const& data);

    // After an upload of changed parameters: recorded graphs hold launch decisions that depend on them.
    void resetGraphsAndDensity(SimulationSettings const& settings, SimulationData const& data);

    size_t getNumCachedGraphs() const { return _graphs.size(); }
    size_t getNumCachedPreviewGraphs() const { return _previewGraphs.size(); }

private:
    SimulationKernelsService() = default;

    static TimestepKernelFlags calcFlags(SimulationSettings const& settings, uint64_t timestep, bool forceCellFunctions);

    void launchTimestepSequence(
        TimestepKernelFlags const& flags,
        SimulationSettings const& settings,
        SimulationData const& data,
        SimulationStatistics const& statistics);
    GpuGraphExec captureTimestepGraph(
        TimestepKernelFlags const& flags,
        SimulationSettings const& settings,
        SimulationData const& data,
        SimulationStatistics const& statistics);

    void launchPreviewTimestepSequence(
        PreviewTimestepKernelFlags const& flags,
        SimulationSettings const& settings,
        SimulationData const& data,
        SimulationStatistics const& statistics);
    GpuGraphExec capturePreviewTimestepGraph(
        PreviewTimestepKernelFlags const& flags,
        SimulationSettings const& settings,
        SimulationData const& data,
        SimulationStatistics const& statistics);

    // Blocks of the sequences, in sequence order.
    void launchPreparationAndGrids(int numBlocks, SimulationData const& data);
    void launchFluidForces(GpuSettings const& gpuSettings, SimulationData const& data);
    void launchForceFields(int numBlocks, SimulationData const& data);
    void launchMotion(int numBlocks, int timestepMod3, SimulationData const& data);
    void launchEnergyFlow(int numBlocks, SimulationData const& data);
    void launchCellStates(int numBlocks, SimulationData const& data);
    void launchCellFunctions(int numBlocks, SimulationData const& data, SimulationStatistics const& statistics);
    void launchSignals(int numBlocks, SimulationData const& data, SimulationStatistics const& statistics);
    void launchGeneGraphRepair(int numBlocks, SimulationData const& data);
    void launchPreviewCellFunctions(int numBlocks, bool detailedSimulation, SimulationData const& data, SimulationStatistics const& statistics);
    void launchFriction(int numBlocks, int timestepMod3, bool preview, SimulationData const& data);
    void launchClusters(int numBlocks, SimulationData const& data);
    void launchStructuralOperations(int numBlocks, bool preview, SimulationData const& data);
    void launchIncTimestep(SimulationData const& data);

    void destroyGraphs();

    GpuStream _stream = nullptr;
    std::map<TimestepKernelFlags, GpuGraphExec> _graphs;
    std::map<PreviewTimestepKernelFlags, GpuGraphExec> _previewGraphs;
};
