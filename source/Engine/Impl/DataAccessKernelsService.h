#pragma once

#include <cstdint>

#include "Base/Vector2D.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Transfer/DataAccessProcessor.cuh"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"
#include "GpuRuntime/GpuSettings.h"

// Host launcher of the data-access kernels: reads the world, a rectangle of it, the selection or inspected
// entities into a device transfer-object block, writes such a block into the world, estimates the
// capacities either direction needs and empties the world. Blocks passed in are device blocks. Used only on
// the thread that holds the GPU; the launches run on the default stream in the order given.
class DataAccessKernelsService
{
public:
    static DataAccessKernelsService& get();

    void init();
    void shutdown();

    ArraySizesForTOs estimateCapacityNeededForTO(GpuSettings const& settings, SimulationData const& data);
    void getData(GpuSettings const& settings, SimulationData const& data, IntVector2D const& upperLeft, IntVector2D const& lowerRight, TOs const& to);
    void getSelectedData(GpuSettings const& settings, SimulationData const& data, bool includeClusters, TOs const& to);
    void getInspectedData(GpuSettings const& settings, SimulationData const& data, InspectedEntityIds const& ids, TOs const& to);
    ArraySizesForGpuEntities estimateCapacityNeededForGpu(GpuSettings const& settings, TOs const& to);
    void setData(GpuSettings const& settings, SimulationData const& data, TOs const& to, bool selectNewData);
    // For a world without content: what is set leaves no garbage there, so the clean-up, which copies into the spare
    // arrays, is left to its time steps, and the spare arrays need not exist.
    void setDataIntoEmptyWorld(GpuSettings const& settings, SimulationData const& data, TOs const& to);
    void clearData(GpuSettings const& settings, SimulationData const& data);

private:
    DataAccessKernelsService() = default;

    void writeData(GpuSettings const& settings, SimulationData const& data, TOs const& to, bool selectNewData);

    Object** _objectBlockCell = nullptr;
    ArraySizesForGpuEntities* _gpuSizes = nullptr;
    ArraySizesForTOs* _toSizes = nullptr;
};
