#pragma once

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"

// Launches a kernel on the default stream and waits for it; a device failure surfaces as an exception.
template <typename... Params, typename... Args>
void launchAndWait(void (*kernel)(Params...), int gridSize, int blockSize, Args&&... args)
{
    checkForCudaError(GpuRuntime::launch("test kernel", kernel, gridSize, blockSize, nullptr, std::forward<Args>(args)...));
    checkForCudaError(GpuRuntime::synchronizeDevice());
}

// One device value of type T for results of test kernels.
template <typename T>
class DeviceValue
{
public:
    explicit DeviceValue(T const& initial = T{})
    {
        CudaMemoryManager::getInstance().acquireMemory(1, _pointer);
        writeDeviceValue(_pointer, initial);
    }
    ~DeviceValue() { CudaMemoryManager::getInstance().freeMemory(_pointer); }
    DeviceValue(DeviceValue const&) = delete;
    DeviceValue& operator=(DeviceValue const&) = delete;

    T* get() const { return _pointer; }
    T read() const { return readDeviceValue(_pointer); }

private:
    T* _pointer = nullptr;
};

// Every engine test starts and ends with a usable device and an empty memory record.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override { CudaErrorState::get() = false; }

    void TearDown() override
    {
        if (CudaErrorState::get()) {
            CudaErrorState::get() = false;
            CudaMemoryManager::getInstance().reset();
        }
    }
};
