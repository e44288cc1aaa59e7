/*
 * Keeps at most one host block per provider: the first request creates it, later ones grow it, and
 * release or the destructor frees it. HostMemory is the malloc-based policy handed to the TOArrays
 * templates, which makes allocation failures surface as exceptions.
 */
#include "Engine/Impl/TOProvider.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "Engine/Impl/TOArrays.h"

namespace
{
    std::atomic<uint64_t> largestArrayBytesForTests = 0;

    // Host memory for the arrays of a block; a lack of it is a std::bad_alloc, as for any other host memory.
    struct HostMemory
    {
        template <typename T>
        static T* allocate(uint64_t count)
        {
            // An empty array is a null pointer by rule. malloc(0) may also return null, which the
            // check below would take for a lack of memory.
            if (count == 0) {
                return nullptr;
            }
            auto const limit = largestArrayBytesForTests.load();
            // The division comes first so that count * sizeof(T) cannot wrap: with a 64-bit size_t
            // and 16-byte records, counts from 2^60 on are refused before anything is multiplied.
            auto const fits = count <= std::numeric_limits<size_t>::max() / sizeof(T) && (limit == 0 || count * sizeof(T) <= limit);
            auto result = fits ? static_cast<T*>(std::malloc(count * sizeof(T))) : nullptr;
            if (!result) {
                LoggingService::get()->log(
                    LogPriority::Important,
                    "Host memory ran out: " + StringHelper::formatInteger(count) + " transfer records of " + std::to_string(sizeof(T))
                        + " bytes were requested.");
                throw std::bad_alloc();
            }
            return result;
        }

        template <typename T>
        static void release(T*& pointer)
        {
            std::free(pointer);
            pointer = nullptr;
        }

        static void clearCount(uint64_t* count) { *count = 0; }
    };
}

_TOProvider::~_TOProvider()
{
    if (_dataTO) {
        destroyDataTO(*_dataTO);
    }
}

DataTO _TOProvider::provideDataTO(ArraySizesForTOs const& sizes)
{
    if (!_dataTO) {
        _dataTO = createDataTO(sizes);
    } else {
        TOArrays::grow<HostMemory>(*_dataTO, sizes);
    }
    return *_dataTO;
}

uint64_t _TOProvider::release()
{
    if (!_dataTO) {
        return 0;
    }
    // The size has to be read while the block still exists. The reset then sends the next
    // provideDataTO down its create branch instead of growing freed arrays.
    auto const result = TOArrays::getArrayBytes(*_dataTO);
    destroyDataTO(*_dataTO);
    _dataTO.reset();
    return result;
}

DataTO _TOProvider::createDataTO(ArraySizesForTOs const& sizes)
{
    return TOArrays::create<HostMemory>(sizes);
}

void _TOProvider::testOnly_setLargestArrayBytes(uint64_t bytes)
{
    largestArrayBytesForTests = bytes;
}

void destroyDataTO(DataTO& dataTO)
{
    TOArrays::release<HostMemory>(dataTO);
}
