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
    memoryManager.freeMemory(_objectBlockCell);
    memoryManager.freeMemory(_gpuSizes);
    memoryManager.freeMemory(_toSizes);
}

ArraySizesForTOs DataAccessKernelsService::estimateCapacityNeededForTO(GpuSettings const& settings, SimulationData const& data)
{
    setDeviceMemory(_toSizes, 0, sizeof(ArraySizesForTOs));
    launchKernel<cudaEstimateCapacityNeededForTO_step1>("cudaEstimateCapacityNeededForTO_step1", settings.numBlocks, BlockSize, nullptr, data);
    launchKernel<cudaEstimateCapacityNeededForTO_step2>("cudaEstimateCapacityNeededForTO_step2", settings.numBlocks, BlockSize, nullptr, data, _toSizes);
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
    launchKernel<cudaClearDataTO>("cudaClearDataTO", 1, 1, nullptr, to);
    launchKernel<cudaPrepareCreaturesAndGenomesForConversionToTO>("cudaPrepareCreaturesAndGenomesForConversionToTO", n, BlockSize, nullptr, ul, lr, data);
    launchKernel<cudaGetGenomeData>("cudaGetGenomeData", n, BlockSize, nullptr, ul, lr, data, to);
    launchKernel<cudaGetCreatureData>("cudaGetCreatureData", n, BlockSize, nullptr, ul, lr, data, to);
    launchKernel<cudaGetObjectDataWithoutConnections>("cudaGetObjectDataWithoutConnections", n, BlockSize, nullptr, ul, lr, data, to);
    launchKernel<cudaResolveConnections>("cudaResolveConnections", n, BlockSize, nullptr, data, to);
    launchKernel<cudaGetParticleData>("cudaGetParticleData", n, BlockSize, nullptr, ul, lr, data, to);
    launchKernel<cudaGetSpawningPointData>("cudaGetSpawningPointData", n, BlockSize, nullptr, ul, lr, data, to);
}

void DataAccessKernelsService::getSelectedData(GpuSettings const& settings, SimulationData const& data, bool includeClusters, TOs const& to)
{
    auto n = settings.numBlocks;
    launchKernel<cudaClearDataTO>("cudaClearDataTO", 1, 1, nullptr, to);
    launchKernel<cudaPrepareSelectedCreaturesForConversionToTO>("cudaPrepareSelectedCreaturesForConversionToTO", n, BlockSize, nullptr, includeClusters, data);
    launchKernel<cudaGetSelectedGenomeData>("cudaGetSelectedGenomeData", n, BlockSize, nullptr, data, includeClusters, to);
    launchKernel<cudaGetSelectedCreatureData>("cudaGetSelectedCreatureData", n, BlockSize, nullptr, data, includeClusters, to);
    launchKernel<cudaGetSelectedObjectDataWithoutConnections>("cudaGetSelectedObjectDataWithoutConnections", n, BlockSize, nullptr, data, includeClusters, to);
    launchKernel<cudaResolveConnections>("cudaResolveConnections", n, BlockSize, nullptr, data, to);
    launchKernel<cudaGetSelectedEnergyData>("cudaGetSelectedEnergyData", n, BlockSize, nullptr, data, to);
    launchKernel<cudaGetSelectedSpawningPointData>("cudaGetSelectedSpawningPointData", n, BlockSize, nullptr, data, to);
}

void DataAccessKernelsService::getInspectedData(GpuSettings const& settings, SimulationData const& data, InspectedEntityIds const& ids, TOs const& to)
{
    auto n = settings.numBlocks;
    launchKernel<cudaClearDataTO>("cudaClearDataTO", 1, 1, nullptr, to);
    launchKernel<cudaPrepareInspectedCreaturesAndGenomesForConversionToTO>(
        "cudaPrepareInspectedCreaturesAndGenomesForConversionToTO", n, BlockSize, nullptr, ids, data);
    launchKernel<cudaGetInspectedGenomeData>("cudaGetInspectedGenomeData", n, BlockSize, nullptr, ids, data, to);
    launchKernel<cudaGetInspectedCreatureData>("cudaGetInspectedCreatureData", n, BlockSize, nullptr, ids, data, to);
    launchKernel<cudaGetInspectedObjectDataWithoutConnections>("cudaGetInspectedObjectDataWithoutConnections", n, BlockSize, nullptr, ids, data, to);
    launchKernel<cudaResolveConnections>("cudaResolveConnections", n, BlockSize, nullptr, data, to);
    launchKernel<cudaGetInspectedEnergyData>("cudaGetInspectedEnergyData", n, BlockSize, nullptr, ids, data, to);
    launchKernel<cudaGetInspectedSpawningPointData>("cudaGetInspectedSpawningPointData", n, BlockSize, nullptr, ids, data, to);
}

ArraySizesForGpuEntities DataAccessKernelsService::estimateCapacityNeededForGpu(GpuSettings const& settings, TOs const& to)
{
    setDeviceMemory(_gpuSizes, 0, sizeof(ArraySizesForGpuEntities));
    launchKernel<cudaEstimateCapacityNeededForGpu>("cudaEstimateCapacityNeededForGpu", settings.numBlocks, BlockSize, nullptr, to, _gpuSizes);
    checkForCudaError(GpuRuntime::synchronizeDevice());
    return readDeviceValue(_gpuSizes);
}

void DataAccessKernelsService::setData(GpuSettings const& settings, SimulationData const& data, TOs const& to, bool selectNewData)
{
    auto n = settings.numBlocks;
    launchKernel<cudaSaveNumEntries>("cudaSaveNumEntries", 1, 1, nullptr, data);
    launchKernel<cudaAdaptNumberGenerator>("cudaAdaptNumberGenerator", n, BlockSize, nullptr, data.numberGen1, to);
    launchKernel<cudaGetArraysBasedOnTO>("cudaGetArraysBasedOnTO", 1, 1, nullptr, data, to, _objectBlockCell);
    launchKernel<cudaSetGenomeDataFromTO>("cudaSetGenomeDataFromTO", n, BlockSize, nullptr, data, to);
    launchKernel<cudaSetCreatureDataFromTO>("cudaSetCreatureDataFromTO", n, BlockSize, nullptr, data, to);
    launchKernel<cudaSetSpawningPointDataFromTO>("cudaSetSpawningPointDataFromTO", 1, 1, nullptr, data, to, selectNewData);
    launchKernel<cudaSetCellAndParticleDataFromTO>("cudaSetCellAndParticleDataFromTO", n, BlockSize, nullptr, data, to, _objectBlockCell, selectNewData);
    GarbageCollectorKernelsService::get().cleanupAfterDataManipulation(settings, data);
    if (selectNewData) {
        SelectionKernelsService::get().rolloutSelection(settings, data);
    }
}

void DataAccessKernelsService::clearData(GpuSettings const& settings, SimulationData const& data)
{
    launchKernel<cudaClearData>("cudaClearData", settings.numBlocks, BlockSize, nullptr, data);
}
