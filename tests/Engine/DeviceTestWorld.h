#pragma once

#include <vector>

#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "KernelTestSupport.h"

// One connection of both ends with its rest distance (default: the current distance) and reference angles
// as the insertion by actual direction chooses them.
struct DeviceTestConnection
{
    int index1;
    int index2;
    float restDistance = -1;
};

// The base of the engine test worlds: a small world on the device, built directly by test kernels.
class DeviceTestWorld : public EngineTest
{
protected:
    void setUpWorld(int width, int height, ArraySizesForGpuEntities const& sizes);
    void freeWorld();  // leaves the device memory alone after a device error

    void uploadParameters() { uploadSimulationParameters(_parameters); }

    void addEnergy(float2 pos, float2 vel, float energy, uint8_t color = 0);
    void connect(std::vector<DeviceTestConnection> const& connections);

    template <typename T>
    static T* copyToDevice(std::vector<T> const& values)
    {
        T* result = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(values.size(), result);
        copyHostToDevice(result, values.data(), values.size() * sizeof(T));
        return result;
    }

    // Every entry of the array, null entries included, in array order.
    template <typename T>
    static std::vector<T*> readPointers(Array<T*> const& array)
    {
        std::vector<T*> result(array.getNumEntries_host());
        copyDeviceToHost(result.data(), readDeviceValue(array.data), result.size() * sizeof(T*));
        return result;
    }

    // The records of the non-null entries, in array order.
    template <typename T>
    static std::vector<T> readRecords(Array<T*> const& array)
    {
        std::vector<T> result;
        for (auto pointer : readPointers(array)) {
            if (pointer) {
                result.push_back(readDeviceValue(pointer));
            }
        }
        return result;
    }

    SimulationParameters _parameters;
    SimulationData _data;
};
