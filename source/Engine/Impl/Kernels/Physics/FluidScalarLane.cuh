#pragma once

#include "GpuRuntime/DevicePrelude.h"

// The number operations of FluidPairTerms for the scalar form: one neighbour at a time, masks are bools.
struct FluidScalarLane
{
    using Vector = float;
    using Mask = bool;

    __device__ __inline__ static float broadcast(float value) { return value; }
    __device__ __inline__ static float add(float a, float b) { return a + b; }
    __device__ __inline__ static float sub(float a, float b) { return a - b; }
    __device__ __inline__ static float mul(float a, float b) { return a * b; }
    __device__ __inline__ static float div(float a, float b) { return a / b; }
    __device__ __inline__ static float negate(float a) { return -a; }
    __device__ __inline__ static bool less(float a, float b) { return a < b; }
    __device__ __inline__ static bool greaterOrEqual(float a, float b) { return a >= b; }
    __device__ __inline__ static float select(bool mask, float ifTrue, float ifFalse) { return mask ? ifTrue : ifFalse; }
    __device__ __inline__ static float zeroUnless(bool mask, float value) { return mask ? value : 0.0f; }
};
