#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"

// Distances in signal channels: 1 means no distance, 0.5 a distance of 128, values towards 0 far away and
// 0 or below infinitely far.
struct DistanceSignal
{
    __device__ __inline__ static float encode(float distance) { return 1.0f / (1.0f + distance / HalfSignalDistance); }

    __device__ __inline__ static float decode(float signal) { return (1.0f / fminf(signal, 1.0f) - 1.0f) * HalfSignalDistance; }

    __device__ __inline__ static bool isInfinite(float signal) { return signal <= 0; }

    __device__ __inline__ static bool isAtLeastAsClose(float a, float b)
    {
        if (isInfinite(b)) {
            return true;
        }
        if (isInfinite(a)) {
            return false;
        }
        return decode(a) <= decode(b);
    }

private:
    static constexpr float HalfSignalDistance = 128.0f;
};
