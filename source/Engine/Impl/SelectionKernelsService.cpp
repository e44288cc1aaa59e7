/*
 * Launches the kernels that set, swap and clear selection marks, and repeats a rollout kernel
 * until the marks stop spreading. Two single integers in device memory serve as flags through
 * which kernels answer the host: the host clears a flag, launches, synchronizes and reads it back.
 * init has to acquire them before a selection is set or rolled out, and shutdown frees them.
 */
#include "Engine/Impl/SelectionKernelsService.h"

#include <mutex>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Entities/SelectionKernels.cuh"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/LaunchKernel.h"

namespace
{
    constexpr int BlockSize = 8;

    // The periodic distance between a point many world sizes away and an entity would lose every digit: the
    // point is wrapped into the world first, exactly.
    PointSelectionData wrapIntoWorld(PointSelectionData pointData, SimulationData const& data)
    {
        pointData.pos = data.worldGeometry.getCorrectedPosition(pointData.pos);
        return pointData;
    }
}

SelectionKernelsService& SelectionKernelsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static SelectionKernelsService instance;
    return instance;
}

void SelectionKernelsService::init()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.acquireMemory(1, _rolloutChanged);
    memoryManager.acquireMemory(1, _existsSelection);
}

void SelectionKernelsService::shutdown()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.freeMemory(_rolloutChanged);
    memoryManager.freeMemory(_existsSelection);
}

void SelectionKernelsService::setSelection(GpuSettings const& settings, SimulationData const& data, PointSelectionData const& givenPointData)
{
    auto const pointData = wrapIntoWorld(givenPointData, data);
    // Cleared before each query, because the value of the previous call is still in device memory.
    writeDeviceValue(_existsSelection, 0);
    KIVO_LAUNCH_KERNEL(cudaExistsSelection, settings.numBlocks, BlockSize, nullptr, pointData, data, _existsSelection);
    // The launch may return before the kernel has finished; the flag means something only after
    // the device is synchronized.
    checkForCudaError(GpuRuntime::synchronizeDevice());
    if (readDeviceValue(_existsSelection) != 0) {
        return;
    }
    KIVO_LAUNCH_KERNEL(cudaSetSelectionAtPoint, settings.numBlocks, BlockSize, nullptr, pointData.pos, pointData.radius, data);
    rolloutSelection(settings, data);
}

void SelectionKernelsService::switchSelection(GpuSettings const& settings, SimulationData const& data, PointSelectionData const& givenPointData)
{
    auto const pointData = wrapIntoWorld(givenPointData, data);
    // The kernel gets true here and in updateSelection, where a rollout follows from the marks
    // that are left, and false in removeSelection, which ends without one.
    KIVO_LAUNCH_KERNEL(cudaRemoveSelection, settings.numBlocks, BlockSize, nullptr, data, true);
    KIVO_LAUNCH_KERNEL(cudaSwapSelection, settings.numBlocks, BlockSize, nullptr, pointData.pos, pointData.radius, data);
    rolloutSelection(settings, data);
}

void SelectionKernelsService::setSelectionInArea(GpuSettings const& settings, SimulationData const& data, AreaSelectionData const& areaData)
{
    KIVO_LAUNCH_KERNEL(cudaSetSelectionInArea, settings.numBlocks, BlockSize, nullptr, areaData, data);
    rolloutSelection(settings, data);
}

void SelectionKernelsService::removeSelection(GpuSettings const& settings, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaRemoveSelection, settings.numBlocks, BlockSize, nullptr, data, false);
}

void SelectionKernelsService::updateSelection(GpuSettings const& settings, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaRemoveSelection, settings.numBlocks, BlockSize, nullptr, data, true);
    rolloutSelection(settings, data);
}

// Each launch is one step of the spreading, and the loop ends with the first step that leaves the
// flag unset. If steps one and two report a change and step three does not, three launches run; at
// least one always does.
void SelectionKernelsService::rolloutSelection(GpuSettings const& settings, SimulationData const& data)
{
    do {
        // Without this reset the flag of an earlier step would stay 1 and the loop would not end.
        writeDeviceValue(_rolloutChanged, 0);
        KIVO_LAUNCH_KERNEL(cudaRolloutSelectionStep, settings.numBlocks, BlockSize, nullptr, data, _rolloutChanged);
        checkForCudaError(GpuRuntime::synchronizeDevice());
    } while (readDeviceValue(_rolloutChanged) == 1);
}
