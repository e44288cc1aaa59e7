#pragma once

#include <cstdint>

// Result codes of the GPU runtime. The values are those of the CUDA runtime, so the engine's error check
// reads the same codes whichever backend runs.
enum GpuError : int32_t
{
    GpuSuccess = 0,
    GpuErrorInvalidValue = 1,
    GpuErrorMemoryAllocation = 2,
    GpuErrorInitialization = 3,
    GpuErrorInvalidConfiguration = 9,
    GpuErrorInvalidDevice = 101,
    GpuErrorInvalidResourceHandle = 400,
    GpuErrorIllegalState = 401,
    GpuErrorLaunchOutOfResources = 701,
    GpuErrorLaunchFailure = 719,
    GpuErrorStreamCaptureUnsupported = 900,
    GpuErrorStreamCaptureInvalidated = 901,
};
