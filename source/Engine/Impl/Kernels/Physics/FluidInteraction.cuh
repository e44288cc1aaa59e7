#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "FluidPairTerms.h"
#include "FluidScalarLane.cuh"
#include "ObjectGrid.cuh"

// The pieces of the same-class scan that the scalar form and the CPU forms share; the terms of each
// neighbour are FluidPairTerms.

// Whether a cell sees the record at FluidPairTerms::OffspringDistanceFactor times its distance.
__device__ __inline__ bool isSeenAtOffspringDistance(Object* cell, LightObject const& record)
{
    if (record.type != ObjectType_Cell) {
        return false;
    }
    auto const& ownCell = cell->getCell();
    auto const& otherCell = record.object->getCell();
    return ownCell.creature == otherCell.creature && (cell->numConnections <= 2 || record.numConnections <= 2)
        && ownCell.constructionId != otherCell.constructionId;
}

// The constants of a same-class scan, which depend only on whether its object is fluid (effective smoothing
// length h', doubled between fluid particles).
struct SameClassScanConstants
{
    float supportRadius;  // 2 h'
    float inverseSmoothingLength;
    float densityNormalization;   // K / h'^2
    float gradientNormalization;  // K / h'^3
    float minDistance;
};

// The parameter's range starts at 0, where the kernel W would have no width and every sum would divide by
// it; the fluid's smoothing length is never taken below this, at which no two objects of the densest spacing
// the tools lay see each other.
constexpr float MinSmoothingLength = 0.01f;

__device__ __inline__ float getSmoothingLength()
{
    return fmaxf(MinSmoothingLength, cudaSimulationParameters.smoothingLength.baseValue);
}

__device__ __inline__ SameClassScanConstants getSameClassScanConstants(bool isFluid)
{
    auto const& parameters = cudaSimulationParameters;
    auto smoothingLength = isFluid ? 2 * getSmoothingLength() : getSmoothingLength();
    auto densityNormalization = FluidPairTerms::KernelNormalization / (smoothingLength * smoothingLength);
    return {2 * smoothingLength, 1 / smoothingLength, densityNormalization, densityNormalization / smoothingLength, parameters.minDistance.baseValue};
}

__device__ __inline__ float getInverseDensity(float density)
{
    return density / fmaxf(0.0001f, density * density);
}

// FluidPairTerms::neighborInverseDensity of one neighbour.
__device__ __inline__ float getNeighborInverseDensity(float density)
{
    return FluidPairTerms::neighborInverseDensity<FluidScalarLane>(density);
}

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
