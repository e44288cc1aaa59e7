#pragma once

// Marks functions that one header serves to the host and, under nvcc, to the kernels.
#if defined(__CUDACC__)
#define KIVO_HOST_DEVICE __host__ __device__
#else
#define KIVO_HOST_DEVICE
#endif
