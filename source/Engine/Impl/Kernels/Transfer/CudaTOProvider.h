#pragma once

#include <memory>
#include <optional>

#include "TOs.cuh"

// Keeps the one transfer-object block whose arrays lie in device memory. Capacities only grow; a kind that
// is reallocated starts with count 0, the others keep array and count. The arrays grow all or none: when the
// device memory runs out (CudaMemoryAllocationException), the block stays as it was. Used only on the thread
// that owns the GPU; a returned record stays valid until the next call that reallocates a kind.
class _CudaTOProvider
{
public:
    _CudaTOProvider() = default;
    ~_CudaTOProvider();
    _CudaTOProvider(_CudaTOProvider const&) = delete;
    _CudaTOProvider& operator=(_CudaTOProvider const&) = delete;

    TOs provideDataTO(ArraySizesForTOs const& sizes);
    // Frees the block, which the next request makes again; returns the bytes of its arrays.
    uint64_t release();

private:
    std::optional<TOs> _to;
};
using CudaTOProvider = std::shared_ptr<_CudaTOProvider>;
