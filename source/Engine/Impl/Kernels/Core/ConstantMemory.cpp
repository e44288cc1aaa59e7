#include "ConstantMemory.cuh"

// Device code only, so that nvcc compiles it as it is; the host side of the upload lives apart.
__constant__ SimulationParameters cudaSimulationParameters;
