#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "Engine/Interface/SelectionShallowData.h"

// The selection's figures as the kernels collect them; the host copies the record back whole.
struct SelectionResult : SelectionShallowData
{
    __device__ __inline__ void reset()
    {
        numObjects = 0;
        numCreatures = 0;
        numClusterObjects = 0;
        numParticles = 0;
        numSpawningPoints = 0;
        pos = {0, 0};
        vel = {0, 0};
        clusterPos = {0, 0};
        clusterVel = {0, 0};
        boundsMin = {LargestFloat, LargestFloat};
        boundsMax = {-LargestFloat, -LargestFloat};
        clusterBoundsMin = {LargestFloat, LargestFloat};
        clusterBoundsMax = {-LargestFloat, -LargestFloat};
    }

    __device__ __inline__ void collectObject(uint8_t mark, float2 const& flattenedPos, float2 const& velocity)
    {
        if (mark == 1) {
            atomicAdd(&numObjects, 1u);
            add(pos, vel, boundsMin, boundsMax, flattenedPos, velocity);
        }
        atomicAdd(&numClusterObjects, 1u);
        add(clusterPos, clusterVel, clusterBoundsMin, clusterBoundsMax, flattenedPos, velocity);
    }

    // Counts the creature when this call is the first to exchange its tag (reset to 0 beforehand).
    __device__ __inline__ void collectCreature(uint64_t* creatureTag)
    {
        if (kivoAtomicExch64(creatureTag, 1) == 0) {
            atomicAdd(&numCreatures, 1u);
        }
    }

    __device__ __inline__ void collectParticle(float2 const& position, float2 const& velocity)
    {
        atomicAdd(&numParticles, 1u);
        add(pos, vel, boundsMin, boundsMax, position, velocity);
        add(clusterPos, clusterVel, clusterBoundsMin, clusterBoundsMax, position, velocity);
    }

    __device__ __inline__ void collectSpawningPoint(float2 const& position)
    {
        atomicAdd(&numSpawningPoints, 1u);
        add(pos, vel, boundsMin, boundsMax, position, {0, 0});
        add(clusterPos, clusterVel, clusterBoundsMin, clusterBoundsMax, position, {0, 0});
    }

    __device__ __inline__ void finalize(WorldGeometry const& geometry, bool borderless)
    {
        finalizeSet(numObjects + numParticles + numSpawningPoints, pos, vel, boundsMin, boundsMax, geometry, borderless);
        finalizeSet(numClusterObjects + numParticles + numSpawningPoints, clusterPos, clusterVel, clusterBoundsMin, clusterBoundsMax, geometry, borderless);
    }

private:
    static constexpr float LargestFloat = 3.40282347e38f;

    __device__ __inline__ static void add(float2& posSum, float2& velSum, float2& minimum, float2& maximum, float2 const& position, float2 const& velocity)
    {
        atomicAdd(&posSum.x, position.x);
        atomicAdd(&posSum.y, position.y);
        atomicAdd(&velSum.x, velocity.x);
        atomicAdd(&velSum.y, velocity.y);
        kivoAtomicMin(&minimum.x, position.x);
        kivoAtomicMin(&minimum.y, position.y);
        kivoAtomicMax(&maximum.x, position.x);
        kivoAtomicMax(&maximum.y, position.y);
    }

    __device__ __inline__ static void
    finalizeSet(uint32_t n, float2& position, float2& velocity, float2& minimum, float2& maximum, WorldGeometry const& geometry, bool borderless)
    {
        if (n == 0) {
            minimum = {0, 0};
            maximum = {0, 0};
            return;
        }
        auto factor = 1.0f / static_cast<float>(n);
        position = position * factor;
        velocity = velocity * factor;
        if (!borderless) {
            auto corrected = geometry.getCorrectedPosition(position);
            auto correction = corrected - position;
            position = corrected;
            minimum += correction;
            maximum += correction;
        }
    }
};
