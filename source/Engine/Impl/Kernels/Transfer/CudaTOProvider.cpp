/*
 * Creates, grows and frees one transfer-object block in device memory by handing TOArrays a policy
 * type that acquires, releases and resets counts there. The first request creates the block and
 * later ones grow it; release empties the optional, so the next request starts over.
 */
#include "CudaTOProvider.h"

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/TOArrays.h"

namespace
{
    // Device memory for the arrays of the block; a lack of it is a CudaMemoryAllocationException.
    struct DeviceMemory
    {
        template <typename T>
        static T* allocate(uint64_t count)
        {
            T* result = nullptr;
            // An array of length zero takes no memory and stays a null pointer.
            if (count != 0) {
                CudaMemoryManager::getInstance().acquireMemory(count, result);
            }
            return result;
        }

        template <typename T>
        static void release(T*& pointer)
        {
            CudaMemoryManager::getInstance().freeMemory(pointer);
        }

        static void clearCount(uint64_t* count) { writeDeviceValue(count, uint64_t(0)); }
    };
}

_CudaTOProvider::~_CudaTOProvider()
{
    if (_to) {
        TOArrays::release<DeviceMemory>(*_to);
    }
}

uint64_t _CudaTOProvider::release()
{
    if (!_to) {
        return 0;
    }
    // Taken first, since the sizes come from the block that is about to go.
    auto const result = TOArrays::getArrayBytes(*_to);
    TOArrays::release<DeviceMemory>(*_to);
    _to.reset();
    return result;
}

TOs _CudaTOProvider::provideDataTO(ArraySizesForTOs const& sizes)
{
    if (!_to) {
        _to = TOArrays::create<DeviceMemory>(sizes);
    } else {
        TOArrays::grow<DeviceMemory>(*_to, sizes);
    }
    return *_to;
}
