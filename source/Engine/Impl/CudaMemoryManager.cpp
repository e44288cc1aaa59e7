/*
 * Carries the runtime side of the registry: the templates in the header keep the records and call
 * allocate and release here for the device work.
 */
#include "Engine/Impl/CudaMemoryManager.h"

#include "Base/StringHelper.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    std::string formatMegabytes(uint64_t bytes)
    {
        // 1572864 bytes give "1.5 MB".
        return StringHelper::formatFloat(static_cast<float>(static_cast<double>(bytes) / (1 << 20)), 1) + " MB";
    }
}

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
    auto const code = GpuRuntime::allocate(&result, bytes);
    if (code == GpuErrorMemoryAllocation) {
        // The held total still excludes the failed request, because acquireMemory adds it only
        // after this call returns.
        checkForCudaError(code, "GPU memory ran out: " + formatMegabytes(bytes) + " were requested while " + formatMegabytes(_totalBytes) + " are held");
    }
    checkForCudaError(code);
    return result;
}

void CudaMemoryManager::release(void* address)
{
    if (!CudaErrorState::get()) {
        checkForCudaError(GpuRuntime::free(address));
    }
}
