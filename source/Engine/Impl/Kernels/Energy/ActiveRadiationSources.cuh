#pragma once

#include <cstdint>

#include "Data/Parameters/ParametersLimits.h"
#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"

// The radiation sources that act in the current step, refilled by the first physics kernel of each step.
struct ActiveRadiationSources
{
    uint32_t* numActiveSources;
    int32_t* sourceIndices;  // MAX_RADIATION_SOURCES entries

    __device__ __inline__ int getNumActiveSources() const { return static_cast<int>(*numActiveSources); }
    __device__ __inline__ int getActiveSource(int index) const { return sourceIndices[index]; }
    __device__ __inline__ void setActiveSource(int index, int sourceIndex) { sourceIndices[index] = sourceIndex; }
    __device__ __inline__ void setNumActiveSources(int value) { *numActiveSources = static_cast<uint32_t>(value); }

    void init()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(1, numActiveSources);
        memoryManager.acquireMemory(MAX_RADIATION_SOURCES, sourceIndices);
        setDeviceMemory(numActiveSources, 0, sizeof(uint32_t));
        setDeviceMemory(sourceIndices, 0, MAX_RADIATION_SOURCES * sizeof(int32_t));
    }

    void free()
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.freeMemory(numActiveSources);
        memoryManager.freeMemory(sourceIndices);
    }
};
