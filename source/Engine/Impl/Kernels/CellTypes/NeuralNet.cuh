#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"

// A weight in signed fixed point with five fraction bits: raw value v stands for v / 32. Keeps the 192
// weights of a network in 192 bytes. Named apart from the descriptions' weight class, which is host-only.
struct CudaNeuralNetWeight
{
    int8_t raw;

    CudaNeuralNetWeight() = default;

    // Rounds half away from zero and clamps to -128 ... 127.
    __host__ __device__ __inline__ explicit CudaNeuralNetWeight(float value)
    {
        auto scaled = value * 32.0f;
        scaled += scaled >= 0 ? 0.5f : -0.5f;
        scaled = scaled < -128.0f ? -128.0f : (scaled > 127.0f ? 127.0f : scaled);
        raw = static_cast<int8_t>(scaled);
    }

    __host__ __device__ __inline__ float getValue() const { return static_cast<float>(raw) / 32.0f; }
};

struct NeuralNet
{
    CudaNeuralNetWeight weights[NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS];  // row-major, one row per output
    float biases[NEURAL_NET_OUTPUTS];
    uint8_t activationFunctions[NEURAL_NET_OUTPUTS];
    float connectionWeights[MAX_OBJECT_CONNECTIONS];
};
