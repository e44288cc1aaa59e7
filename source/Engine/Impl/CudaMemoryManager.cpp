#include "Engine/Impl/CudaMemoryManager.h"

#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"

CudaMemoryManager& CudaMemoryManager::getInstance()
{
    static CudaMemoryManager instance;
    return instance;
}

uint64_t CudaMemoryManager::getSizeOfAcquiredMemory() const
{
    return _totalBytes;
}

void CudaMemoryManager::reset()
{
    _totalBytes = 0;
    _allocations.clear();
}

void* CudaMemoryManager::allocate(uint64_t bytes)
{
    void* result = nullptr;
    checkForCudaError(GpuRuntime::allocate(&result, bytes));
    return result;
}

void CudaMemoryManager::release(void* address)
{
    if (!CudaErrorState::get()) {
        checkForCudaError(GpuRuntime::free(address));
    }
}
