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
        case 701:
            return "A CUDA error occurred while a kernel ran: there was not enough memory for its threads (cudaErrorLaunchOutOfResources).";
        case 700:
            return "A CUDA error occurred (cudaErrorIllegalAddress).";
        case 719:
            return "A CUDA error occurred (cudaErrorLaunchFailure).";
        default:
            return "CUDA error.";
        }
    }
}

void checkForCudaError(int32_t code, std::string const& detail)
{
    if (code == 0) {
        return;
    }
    auto message = std::string(getErrorText(code)) + " Error code: " + std::to_string(code);
    if (!detail.empty()) {
        message += " (" + detail + ")";
    }
    // A failed allocation faults nothing on the device: the memory held so far and the error-free state are
    // kept, so that the caller can go on with what it had. Its error is taken, or the next check would report it.
    if (code == GpuErrorMemoryAllocation) {
        GpuRuntime::getLastError();
        LoggingService::get()->log(LogPriority::Important, message);
        throw CudaMemoryAllocationException(message);
    }
    CudaErrorState::get() = true;
    LoggingService::get()->log(LogPriority::Important, message);
    GpuRuntime::resetDevice();
    // A kernel that got no memory is out of memory as well, but the data it worked on is lost with the device.
    if (code == GpuErrorLaunchOutOfResources) {
        throw CudaMemoryAllocationException(message);
    }
    throw KivoException(message);
}
