#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// The smoothed-particle pieces that both forms of the fluid kernels share: kernel functions, masses, and
// what the same-class scan knows about its object.
struct SphFunctions
{
    static constexpr float KernelNormalization = 0.47746482f;  // 3 / (2 pi)

    __device__ __inline__ static float getMassForSPH(uint32_t objectType)
    {
        switch (objectType) {
        case ObjectType_Fluid:
            return 0.1f;
        case ObjectType_Solid:
            return 2.0f;
        default:
            return 1.0f;
        }
    }

    // Both pieces are computed and one is selected: a branch on q would mispredict for many neighbours.
    __device__ __inline__ static float kernelW(float q)
    {
        auto rest = 2.0f - q;
        auto inner = 2.0f / 3.0f - q * q + q * q * q * 0.5f;
        auto outer = rest * rest * rest * (1.0f / 6);
        return q < 1.0f ? inner : (q < 2.0f ? outer : 0.0f);
    }

    __device__ __inline__ static float kernelDW(float q)
    {
        auto rest = 2.0f - q;
        auto inner = 1.5f * q * q - 2 * q;
        auto outer = -0.5f * rest * rest;
        return q < 1.0f ? inner : (q < 2.0f ? outer : 0.0f);
    }
};

// The object of a same-class scan and the constants of its sums (effective smoothing length h').
struct SameClassNeighborhood
{
    Object* object;
    float2 pos;
    float2 vel;
    float supportRadius;  // 2 h'
    float inverseSmoothingLength;
    float densityNormalization;   // K / h'^2
    float gradientNormalization;  // K / h'^3
    float minDistance;
    float inverseDensity;
    float fusionVelocity;
    bool isFluid;
    bool isCell;
    bool isStatic;
    bool isDetached;
    bool isSticky;
    bool hasConnections;
    bool mayFuse;
};

struct SameClassSums
{
    float density;
    float2 overlap;
    float2 pressure;
    float2 viscosity;
};

// The static neighbours a scan remembers for the reflection, in the order found.
struct StaticNeighborList
{
    static constexpr int Capacity = 10;

    int* recordIndices;
    int* count;

    // The lanes of a warp add concurrently, one lane alone adds plainly.
    template <bool Concurrent>
    __device__ __inline__ void add(int recordIndex)
    {
        auto slot = Concurrent ? atomicAdd(count, 1) : (*count)++;
        if (slot < Capacity) {
            recordIndices[slot] = recordIndex;
        }
    }
};
