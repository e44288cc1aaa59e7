/*
 * Launches the test kernels on the simulation data that the caller passes in. The creature
 * operations run on all configured blocks, the connection operations on a single thread.
 * testOnly_isDataValid is the one operation that brings a result back, through a flag in device
 * memory that init acquires and shutdown frees, so it may run only between those two.
 */
#include "Engine/Impl/TestKernelsService.h"

#include <mutex>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/Kernels/Core/TestKernels.cuh"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/LaunchKernel.h"

namespace
{
    // The creature kernels run a whole block on one genome.
    constexpr int CreatureBlockSize = 16;
}

TestKernelsService& TestKernelsService::get()
{
    static std::mutex mutex;
    // The lock covers only the creation and lookup of the instance. Calls made on the returned
    // reference are not serialized by it.
    std::lock_guard lock(mutex);
    static TestKernelsService instance;
    return instance;
}

void TestKernelsService::init()
{
    // Room for one bool in device memory, reused by every validity check. Host code must not
    // dereference the pointer, only pass it to the device copy functions or to a kernel.
    CudaMemoryManager::getInstance().acquireMemory(1, _isDataValid);
}

void TestKernelsService::shutdown()
{
    CudaMemoryManager::getInstance().freeMemory(_isDataValid);
}

void TestKernelsService::testOnly_mutate(GpuSettings const& settings, SimulationData const& data, SimulationStatistics const& statistics, uint64_t objectId)
{
    KIVO_LAUNCH_KERNEL(cudaTestMutate, settings.numBlocks, CreatureBlockSize, nullptr, data, statistics, objectId);
}

void TestKernelsService::testOnly_voidUnreachableNodes(GpuSettings const& settings, SimulationData const& data, uint64_t objectId)
{
    KIVO_LAUNCH_KERNEL(cudaTestVoidUnreachableNodes, settings.numBlocks, CreatureBlockSize, nullptr, data, objectId);
}

void TestKernelsService::testOnly_removeUnreachableGenesFromRoot(GpuSettings const& settings, SimulationData const& data, uint64_t objectId)
{
    KIVO_LAUNCH_KERNEL(cudaTestRemoveUnreachableGenesFromRoot, settings.numBlocks, CreatureBlockSize, nullptr, data, objectId);
}

void TestKernelsService::testOnly_removeGeneCycles(GpuSettings const& settings, SimulationData const& data, uint64_t objectId)
{
    KIVO_LAUNCH_KERNEL(cudaTestRemoveGeneCycles, settings.numBlocks, CreatureBlockSize, nullptr, data, objectId);
}

void TestKernelsService::testOnly_limitGenesWithSeparation(GpuSettings const& settings, SimulationData const& data, uint64_t objectId)
{
    KIVO_LAUNCH_KERNEL(cudaTestLimitGenesWithSeparation, settings.numBlocks, CreatureBlockSize, nullptr, data, objectId);
}

void TestKernelsService::testOnly_createConnection(GpuSettings const& settings, SimulationData const& data, uint64_t objectId1, uint64_t objectId2)
{
    // One block with one thread, so the kernel body runs once for the pair; a larger launch would
    // run it once per thread on the same two objects.
    KIVO_LAUNCH_KERNEL(cudaTestCreateConnection, 1, 1, nullptr, data, objectId1, objectId2);
}

void TestKernelsService::testOnly_createConnectionWithAbsAngle(
    GpuSettings const& settings,
    SimulationData const& data,
    uint64_t objectId1,
    uint64_t objectId2,
    float distance,
    float angleOnObject1,
    float angleOnObject2)
{
    KIVO_LAUNCH_KERNEL(cudaTestCreateConnectionWithAbsAngle, 1, 1, nullptr, data, objectId1, objectId2, distance, angleOnObject1, angleOnObject2);
}

bool TestKernelsService::testOnly_isDataValid(GpuSettings const& settings, SimulationData const& data)
{
    // The flag still holds the answer of the previous check, so it is set again before each
    // launch.
    writeDeviceValue(_isDataValid, true);
    KIVO_LAUNCH_KERNEL(cudaTestIsDataValid, settings.numBlocks, 8, nullptr, data, _isDataValid);
    // A kernel launch returns before the kernel has finished. Without this wait the flag could be
    // read while blocks are still checking, and an error raised during the run would not show up
    // here.
    checkForCudaError(GpuRuntime::synchronizeDevice());
    return readDeviceValue(_isDataValid);
}
