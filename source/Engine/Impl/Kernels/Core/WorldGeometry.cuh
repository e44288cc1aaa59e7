#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Base.cuh"
#include "CudaMath.cuh"
#include "Data/Description/PeriodicCoordinate.h"

// The periodic world rectangle [0, width) x [0, height).
struct WorldGeometry
{
    int32_t width;
    int32_t height;
    float floatWidth;
    float floatHeight;
    float reciprocalWidth;
    float reciprocalHeight;

    __host__ __device__ __inline__ void init(int32_t worldWidth, int32_t worldHeight)
    {
        width = worldWidth;
        height = worldHeight;
        floatWidth = static_cast<float>(worldWidth);
        floatHeight = static_cast<float>(worldHeight);
        reciprocalWidth = 1.0f / floatWidth;
        reciprocalHeight = 1.0f / floatHeight;
    }

    __host__ __device__ __inline__ static int wrapCoordinate(int value, int size) { return PeriodicCoordinate::wrapWhole(value, size); }

    // As unsigned numbers, the bits of the floats from +0 on are in the order of their values, and those of
    // -0, negative values and of what is not a number lie above every finite positive value.
    __host__ __device__ __inline__ static uint32_t unsignedBits(float value)
    {
#if defined(__CUDA_ARCH__)
        return __float_as_uint(value);
#else
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return bits;
#endif
    }

    // Nearly every position lies inside the world, where the wrap gives it back unchanged; -0, which the
    // wrap turns into +0, and values that are not numbers fail the test and are wrapped. The test is kept
    // apart from the wrap and always inlined: the motion corrects each position twice a step.
    __host__ __device__ __forceinline__ void correctPosition(float2& pos) const
    {
        if (unsignedBits(pos.x) < unsignedBits(floatWidth) && unsignedBits(pos.y) < unsignedBits(floatHeight)) {
            return;
        }
        wrapPosition(pos);
    }

    __host__ __device__ __inline__ void wrapPosition(float2& pos) const
    {
        pos.x = PeriodicCoordinate::wrap(pos.x, width, floatWidth);
        pos.y = PeriodicCoordinate::wrap(pos.y, height, floatHeight);
    }

    __host__ __device__ __inline__ float2 getCorrectedPosition(float2 pos) const
    {
        correctPosition(pos);
        return pos;
    }

    // A stroke that a caller gives, wrapped into the world with its direction and length kept: the periodic
    // distance between a point many world sizes away and an entity would lose every digit.
    __host__ __device__ __inline__ void correctStroke(float2& start, float2& end) const
    {
        auto const stroke = float2{end.x - start.x, end.y - start.y};
        start = getCorrectedPosition(start);
        end = float2{start.x + stroke.x, start.y + stroke.y};
    }

    // An offset reduced by whole world sizes; the remainder is exact, so moving by it ends where moving by the
    // offset itself would, also for offsets far beyond the world.
    __device__ __inline__ float2 getReducedOffset(float2 offset) const
    {
        return {fmodf(offset.x, floatWidth), fmodf(offset.y, floatHeight)};
    }

    // The shortest periodic representative of a difference.
    __device__ __inline__ static float wrapDisplacement(float displacement, float size, float reciprocalSize)
    {
        return displacement - size * rintf(displacement * reciprocalSize);
    }

    __device__ __inline__ void correctDirection(float2& direction) const
    {
        direction.x = wrapDisplacement(direction.x, floatWidth, reciprocalWidth);
        direction.y = wrapDisplacement(direction.y, floatHeight, reciprocalHeight);
    }

    __device__ __inline__ float2 getCorrectedDirection(float2 direction) const
    {
        correctDirection(direction);
        return direction;
    }

    __device__ __inline__ float getDistance(float2 const& a, float2 const& b) const
    {
        return CudaMath::length(getCorrectedDirection(a - b));
    }

    // The multiple of the world size that moves pos to its periodic image nearest to reference.
    __device__ __inline__ float2 getCorrectionIncrement(float2 const& reference, float2 const& pos) const
    {
        auto vx = (reference.x - pos.x) + floatWidth / 2;
        auto vy = (reference.y - pos.y) + floatHeight / 2;
        return {vx - CudaMath::modulo(vx, floatWidth), vy - CudaMath::modulo(vy, floatHeight)};
    }
};
