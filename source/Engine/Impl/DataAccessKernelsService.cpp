/*
 * Launches the transfer kernels in fixed sequences. Each of the three reads clears the target
 * block, prepares the entities, copies genomes, creatures and objects, then resolves connections
 * and adds energy particles and spawning points. Both writes go through writeData, and only the
 * one for a populated world cleans up afterwards. The estimates and writeData use one-element
 * device buffers, so init has to run before them. Only the estimates call synchronizeDevice here.
 */
#include "Engine/Impl/DataAccessKernelsService.h"

#include <mutex>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/Transfer/DataAccessKernels.cuh"
#include "Engine/Impl/SelectionKernelsService.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/LaunchKernel.h"

namespace
{
    // Threads per block: with 1024 blocks such a launch runs 8192 threads, while a launch with 1,
    // 1 runs a single thread.
    constexpr int BlockSize = 8;

    int2 toInt2(IntVector2D const& value)
    {
        return {value.x, value.y};
    }
}

DataAccessKernelsService& DataAccessKernelsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static DataAccessKernelsService instance;
    return instance;
}

void DataAccessKernelsService::init()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.acquireMemory(1, _objectBlockCell);
    memoryManager.acquireMemory(1, _gpuSizes);
    memoryManager.acquireMemory(1, _toSizes);
}

void DataAccessKernelsService::shutdown()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    // freeMemory also nulls the pointers, so a second shutdown does nothing and a later init can
    // acquire them anew.
    memoryManager.freeMemory(_objectBlockCell);
    memoryManager.freeMemory(_gpuSizes);
    memoryManager.freeMemory(_toSizes);
}

ArraySizesForTOs DataAccessKernelsService::estimateCapacityNeededForTO(GpuSettings const& settings, SimulationData const& data)
{
    // The buffer is kept between calls, so it is zeroed to keep the sizes of an earlier estimate
    // out of this one.
    setDeviceMemory(_toSizes, 0, sizeof(ArraySizesForTOs));
    KIVO_LAUNCH_KERNEL(cudaEstimateCapacityNeededForTO_step1, settings.numBlocks, BlockSize, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaEstimateCapacityNeededForTO_step2, settings.numBlocks, BlockSize, nullptr, data, _toSizes);
    // Kernel launches return before the kernels finish; the sizes are complete only once the
    // device is synchronised.
    checkForCudaError(GpuRuntime::synchronizeDevice());
    return readDeviceValue(_toSizes);
}

void DataAccessKernelsService::getData(
    GpuSettings const& settings,
    SimulationData const& data,
    IntVector2D const& upperLeft,
    IntVector2D const& lowerRight,
    TOs const& to)
{
    auto ul = toInt2(upperLeft);
    auto lr = toInt2(lowerRight);
    auto n = settings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaClearDataTO, 1, 1, nullptr, to);
    KIVO_LAUNCH_KERNEL(cudaPrepareCreaturesAndGenomesForConversionToTO, n, BlockSize, nullptr, ul, lr, data);
    // A creature record names its genome by record index and a cell its creature, so genomes are
    // copied first, then creatures, then objects.
    KIVO_LAUNCH_KERNEL(cudaGetGenomeData, n, BlockSize, nullptr, ul, lr, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetCreatureData, n, BlockSize, nullptr, ul, lr, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetObjectDataWithoutConnections, n, BlockSize, nullptr, ul, lr, data, to);
    // A partner may be copied after the object that connects to it, so connections wait until the
    // object records exist.
    KIVO_LAUNCH_KERNEL(cudaResolveConnections, n, BlockSize, nullptr, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetParticleData, n, BlockSize, nullptr, ul, lr, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetSpawningPointData, n, BlockSize, nullptr, ul, lr, data, to);
}

void DataAccessKernelsService::getSelectedData(GpuSettings const& settings, SimulationData const& data, bool includeClusters, TOs const& to)
{
    auto n = settings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaClearDataTO, 1, 1, nullptr, to);
    // The same includeClusters goes to the preparation and to the genome, creature and object
    // kernels, which have to agree on one set; the kernels for energy particles and spawning
    // points do not take it.
    KIVO_LAUNCH_KERNEL(cudaPrepareSelectedCreaturesForConversionToTO, n, BlockSize, nullptr, includeClusters, data);
    KIVO_LAUNCH_KERNEL(cudaGetSelectedGenomeData, n, BlockSize, nullptr, data, includeClusters, to);
    KIVO_LAUNCH_KERNEL(cudaGetSelectedCreatureData, n, BlockSize, nullptr, data, includeClusters, to);
    KIVO_LAUNCH_KERNEL(cudaGetSelectedObjectDataWithoutConnections, n, BlockSize, nullptr, data, includeClusters, to);
    KIVO_LAUNCH_KERNEL(cudaResolveConnections, n, BlockSize, nullptr, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetSelectedEnergyData, n, BlockSize, nullptr, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetSelectedSpawningPointData, n, BlockSize, nullptr, data, to);
}

void DataAccessKernelsService::getInspectedData(GpuSettings const& settings, SimulationData const& data, InspectedEntityIds const& ids, TOs const& to)
{
    auto n = settings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaClearDataTO, 1, 1, nullptr, to);
    KIVO_LAUNCH_KERNEL(cudaPrepareInspectedCreaturesAndGenomesForConversionToTO, n, BlockSize, nullptr, ids, data);
    KIVO_LAUNCH_KERNEL(cudaGetInspectedGenomeData, n, BlockSize, nullptr, ids, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetInspectedCreatureData, n, BlockSize, nullptr, ids, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetInspectedObjectDataWithoutConnections, n, BlockSize, nullptr, ids, data, to);
    KIVO_LAUNCH_KERNEL(cudaResolveConnections, n, BlockSize, nullptr, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetInspectedEnergyData, n, BlockSize, nullptr, ids, data, to);
    KIVO_LAUNCH_KERNEL(cudaGetInspectedSpawningPointData, n, BlockSize, nullptr, ids, data, to);
}

ArraySizesForGpuEntities DataAccessKernelsService::estimateCapacityNeededForGpu(GpuSettings const& settings, TOs const& to)
{
    setDeviceMemory(_gpuSizes, 0, sizeof(ArraySizesForGpuEntities));
    KIVO_LAUNCH_KERNEL(cudaEstimateCapacityNeededForGpu, settings.numBlocks, BlockSize, nullptr, to, _gpuSizes);
    checkForCudaError(GpuRuntime::synchronizeDevice());
    return readDeviceValue(_gpuSizes);
}

void DataAccessKernelsService::setData(GpuSettings const& settings, SimulationData const& data, TOs const& to, bool selectNewData)
{
    writeData(settings, data, to, selectNewData);
    GarbageCollectorKernelsService::get().cleanupAfterDataManipulation(settings, data);
    if (selectNewData) {
        // The selection is rolled out last, so that it runs on the arrays as the clean-up leaves
        // them.
        SelectionKernelsService::get().rolloutSelection(settings, data);
    }
}

void DataAccessKernelsService::setDataIntoEmptyWorld(GpuSettings const& settings, SimulationData const& data, TOs const& to)
{
    writeData(settings, data, to, false);
}

void DataAccessKernelsService::writeData(GpuSettings const& settings, SimulationData const& data, TOs const& to, bool selectNewData)
{
    auto n = settings.numBlocks;
    // Runs before the kernels that add entries, so the saved counts describe the world without the
    // new content.
    KIVO_LAUNCH_KERNEL(cudaSaveNumEntries, 1, 1, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaAdaptNumberGenerator, n, BlockSize, nullptr, data.numberGen1, to);
    // A single thread handles the whole block here and hands its result through _objectBlockCell
    // to the last kernel, which therefore cannot be moved ahead.
    KIVO_LAUNCH_KERNEL(cudaGetArraysBasedOnTO, 1, 1, nullptr, data, to, _objectBlockCell);
    KIVO_LAUNCH_KERNEL(cudaSetGenomeDataFromTO, n, BlockSize, nullptr, data, to);
    KIVO_LAUNCH_KERNEL(cudaSetCreatureDataFromTO, n, BlockSize, nullptr, data, to);
    // Genomes, creatures and spawning points are set before the cells that refer to them.
    KIVO_LAUNCH_KERNEL(cudaSetSpawningPointDataFromTO, 1, 1, nullptr, data, to, selectNewData);
    KIVO_LAUNCH_KERNEL(cudaSetCellAndParticleDataFromTO, n, BlockSize, nullptr, data, to, _objectBlockCell, selectNewData);
}

void DataAccessKernelsService::clearData(GpuSettings const& settings, SimulationData const& data)
{
    // Launched without waiting; a later launch on the same stream still finds the world emptied.
    KIVO_LAUNCH_KERNEL(cudaClearData, settings.numBlocks, BlockSize, nullptr, data);
}
