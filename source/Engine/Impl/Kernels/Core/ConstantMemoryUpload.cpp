/*
 * Copies the host's parameter block whole into the constant memory symbol that device code reads.
 */
#include "ConstantMemory.cuh"

#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"

void uploadSimulationParameters(SimulationParameters const& parameters)
{
    checkForCudaError(GpuRuntime::copyToSymbol(cudaSimulationParameters, &parameters, sizeof(SimulationParameters)));
}
