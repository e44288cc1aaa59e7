/*
 * Moves bytes between host and device or fills device memory, and hands each runtime result to the
 * error check. Validity is then answered from the recorded error state.
 */
#include "Engine/Impl/DeviceCopy.h"

#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"

void copyHostToDevice(void* deviceTarget, void const* hostSource, uint64_t bytes)
{
    if (bytes == 0) {
        return;
    }
    checkForCudaError(GpuRuntime::copy(deviceTarget, hostSource, bytes, GpuCopyKind::HostToDevice));
}

void copyDeviceToHost(void* hostTarget, void const* deviceSource, uint64_t bytes)
{
    if (bytes == 0) {
        return;
    }
    checkForCudaError(GpuRuntime::copy(hostTarget, deviceSource, bytes, GpuCopyKind::DeviceToHost));
}

void setDeviceMemory(void* deviceTarget, int value, uint64_t bytes)
{
    if (bytes == 0) {
        return;
    }
    checkForCudaError(GpuRuntime::set(deviceTarget, value, bytes));
}

bool isDeviceMemoryValid()
{
    // Does not probe the device, so a failure shows here only once it has been recorded.
    return !CudaErrorState::get();
}
