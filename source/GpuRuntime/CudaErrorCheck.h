#pragma once

#include <cstdint>
#include <string>

// Returns for code 0. An allocation failure (code 2) is logged and thrown as CudaMemoryAllocationException;
// the device and CudaErrorState stay as they were. Every other code sets CudaErrorState, is logged, resets
// the device and is thrown as KivoException; a kernel that ran out of memory (code 701) as
// CudaMemoryAllocationException. A detail, when given, is appended to the message in parentheses.
void checkForCudaError(int32_t code, std::string const& detail = {});
