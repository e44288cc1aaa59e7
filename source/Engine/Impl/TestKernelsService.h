#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "GpuRuntime/GpuSettings.h"

// Operations that exist only for automated checks of the engine (the facade's testOnly_ operations).
// Used only on the thread that holds the GPU; launches run on the default stream.
class TestKernelsService
{
public:
    static TestKernelsService& get();

    void init();
    void shutdown();

    // The creature operations are defined for worlds whose objects are all cells.
    void testOnly_mutate(GpuSettings const& settings, SimulationData const& data, SimulationStatistics const& statistics, uint64_t objectId);
    void testOnly_voidUnreachableNodes(GpuSettings const& settings, SimulationData const& data, uint64_t objectId);
    void testOnly_removeUnreachableGenesFromRoot(GpuSettings const& settings, SimulationData const& data, uint64_t objectId);
    void testOnly_removeGeneCycles(GpuSettings const& settings, SimulationData const& data, uint64_t objectId);
    void testOnly_limitGenesWithSeparation(GpuSettings const& settings, SimulationData const& data, uint64_t objectId);
    void testOnly_createConnection(GpuSettings const& settings, SimulationData const& data, uint64_t objectId1, uint64_t objectId2);
    void testOnly_createConnectionWithAbsAngle(
        GpuSettings const& settings,
        SimulationData const& data,
        uint64_t objectId1,
        uint64_t objectId2,
        float distance,
        float angleOnObject1,
        float angleOnObject2);
    bool testOnly_isDataValid(GpuSettings const& settings, SimulationData const& data);

private:
    TestKernelsService() = default;

    bool* _isDataValid = nullptr;
};
