#pragma once

#include <cstdint>

#include "Array.cuh"
#include "Base.cuh"
#include "Data/Parameters/ParametersLimits.h"

// The radiation sources that act in the current step, refilled by the first physics kernel of each step.
struct ActiveRadiationSources
{
    uint32_t* numActiveSources;
    int32_t* sourceIndices;  // MAX_RADIATION_SOURCES entries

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
