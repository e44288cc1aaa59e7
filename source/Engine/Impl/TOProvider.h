#pragma once

#include <memory>
#include <optional>

#include "Engine/Impl/Kernels/Transfer/TOs.cuh"

// Hands out a transfer-object block in host memory of at least a requested size. The block's arrays only
// grow, so steady use allocates nothing; a grown array starts empty. The arrays grow all or none: when the
// memory runs out (std::bad_alloc), the block stays as it was. Used by one thread at a time.
class _TOProvider
{
public:
    _TOProvider() = default;
    ~_TOProvider();
    _TOProvider(_TOProvider const&) = delete;
    _TOProvider& operator=(_TOProvider const&) = delete;

    // A copy of the provider's block descriptor; the arrays stay owned by the provider.
    DataTO provideDataTO(ArraySizesForTOs const& sizes);
    // Frees the block, which the next request makes again; returns the bytes of its arrays.
    uint64_t release();

    // A new block with exactly these capacities and all counts 0, owned by the caller (destroyDataTO).
    static DataTO createDataTO(ArraySizesForTOs const& sizes);

    // Lets tests meet a host without the memory for a large world: an array of more bytes than this fails as if the
    // memory had run out (no limit with 0). Applies to every host block.
    static void testOnly_setLargestArrayBytes(uint64_t bytes);

private:
    std::optional<DataTO> _dataTO;
};
using TOProvider = std::shared_ptr<_TOProvider>;

// Frees the eight count cells and the eight arrays of a host block created by createDataTO.
void destroyDataTO(DataTO& dataTO);
