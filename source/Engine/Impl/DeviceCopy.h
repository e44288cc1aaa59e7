#pragma once

#include <cstdint>

// Synchronous copies between host and device memory for the host operations on device records; failures
// go through the GPU runtime error check. Zero bytes make no runtime call.
void copyHostToDevice(void* deviceTarget, void const* hostSource, uint64_t bytes);
void copyDeviceToHost(void* hostTarget, void const* deviceSource, uint64_t bytes);
void setDeviceMemory(void* deviceTarget, int value, uint64_t bytes);

// False after a GPU error: the device was reset and older device addresses are void.
bool isDeviceMemoryValid();

template <typename T>
void writeDeviceValue(T* deviceTarget, T const& value)
{
    copyHostToDevice(deviceTarget, &value, sizeof(T));
}

template <typename T>
T readDeviceValue(T const* deviceSource)
{
    T result;
    copyDeviceToHost(&result, deviceSource, sizeof(T));
    return result;
}
