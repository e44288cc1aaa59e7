/*
 * Computes an FNV-1a hash over the state of a world's objects, either in device memory by a kernel
 * or on the host from descriptions. Both ways chain the same byte hash through the objects in
 * array order, so that order counts. Chosen fields are fed in one at a time, which keeps pointers
 * and padding bytes out.
 */
#include "WorldChecksum.h"

#include <cstring>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    constexpr uint64_t FnvOffsetBasis = 14695981039346656037ull;
    constexpr uint64_t FnvPrime = 1099511628211ull;

    __device__ __inline__ void hashBytes(uint64_t& hash, void const* bytes, int numBytes)
    {
        auto const* data = static_cast<uint8_t const*>(bytes);
        for (int i = 0; i < numBytes; ++i) {
            hash = (hash ^ data[i]) * FnvPrime;
        }
    }

    // Must run in a single thread, because the hash after each byte depends on the one before.
    __global__ void cudaCalcWorldChecksum(SimulationData data, uint64_t* result)
    {
        auto hash = FnvOffsetBasis;
        auto& objects = data.entities.objects;
        for (int index = 0; index < objects.getNumEntries(); ++index) {
            auto object = objects.at(index);
            // Empty slots are skipped and leave no trace in the hash.
            if (!object) {
                continue;
            }
            hashBytes(hash, &object->pos, sizeof(float2));
            hashBytes(hash, &object->vel, sizeof(float2));
            hashBytes(hash, &object->density, sizeof(float));
            // The count goes in before the distances, so that the length of each list is part of
            // the hash.
            hashBytes(hash, &object->numConnections, sizeof(uint8_t));
            for (int i = 0; i < object->numConnections; ++i) {
                hashBytes(hash, &object->connections[i].distance, sizeof(float));
            }
        }
        *result = hash;
    }
}

uint64_t calcWorldChecksum(SimulationData const& data)
{
    uint64_t* result = nullptr;
    CudaMemoryManager::getInstance().acquireMemory(1, result);
    checkForCudaError(GpuRuntime::launch<cudaCalcWorldChecksum>("cudaCalcWorldChecksum", 1, 1, nullptr, data, result));
    // The kernel has to finish before its result can be read, and the read must precede the
    // release of the memory.
    checkForCudaError(GpuRuntime::synchronizeDevice());
    auto checksum = readDeviceValue(result);
    CudaMemoryManager::getInstance().freeMemory(result);
    return checksum;
}

// No density enters here, so the result is comparable with other results of this function and not
// with calcWorldChecksum's.
uint64_t calcContentChecksum(ContentDesc const& content)
{
    auto hash = FnvOffsetBasis;
    for (auto const& object : content._objects) {
        hashBytes(hash, &object._pos, sizeof(object._pos));
        hashBytes(hash, &object._vel, sizeof(object._vel));
        // Narrowed to one byte, the width in which the kernel hashes its count.
        auto const numConnections = static_cast<uint8_t>(object._connections.size());
        hashBytes(hash, &numConnections, sizeof(numConnections));
        for (auto const& connection : object._connections) {
            hashBytes(hash, &connection._distance, sizeof(connection._distance));
        }
    }
    return hash;
}
