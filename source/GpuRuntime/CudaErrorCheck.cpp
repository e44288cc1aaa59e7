#include "CudaErrorCheck.h"

#include <string>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "GpuRuntime/CudaErrorState.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    // The HIP build shows the same texts, "CUDA" included.
    char const* getErrorText(int32_t code)
    {
        switch (code) {
        case 2:
            return "A CUDA error occurred while allocating memory. A possible reason could be that there is not enough memory available.";
        case 3:
            return "CUDA could not be initialized. Please check the minimum hardware requirements. If fulfilled please update your NVIDIA "
                   "graphics driver and restart.";
        case 35:
            return "Your graphics driver is not compatible with the required CUDA version. Please update your NVIDIA graphics driver and "
                   "restart.";
        case 200:
            return "A CUDA error occurred (cudaErrorUnsupportedPtxVersion). Please update your NVIDIA graphics driver and restart.";
        case 304:
            return "An operating system call within the CUDA API failed. Please check if your monitor is plugged to the correct graphics "
                   "card.";
        case 700:
            return "A CUDA error occurred (cudaErrorIllegalAddress).";
        case 719:
            return "A CUDA error occurred (cudaErrorLaunchFailure).";
        default:
            return "CUDA error.";
        }
    }
}

void checkForCudaError(int32_t code)
{
    if (code == 0) {
        return;
    }
    CudaErrorState::get() = true;
    auto const message = std::string(getErrorText(code)) + " Error code: " + std::to_string(code);
    LoggingService::get()->log(LogPriority::Important, message);
    GpuRuntime::resetDevice();
    if (code == GpuErrorMemoryAllocation) {
        throw CudaMemoryAllocationException(message);
    }
    throw KivoException(message);
}
