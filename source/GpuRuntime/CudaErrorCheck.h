#pragma once

#include <cstdint>

// Returns for code 0. Otherwise sets CudaErrorState, logs the failure, resets the device and throws:
// CudaMemoryAllocationException for an allocation failure (code 2), KivoException for every other code.
void checkForCudaError(int32_t code);
