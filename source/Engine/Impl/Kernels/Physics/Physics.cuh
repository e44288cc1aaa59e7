#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"

// Rigid-body quantities in the plane; angular velocities are in degrees per time step.
class Physics
{
public:
    __device__ __inline__ static float angularMomentum(float2 const& relativePosition, float2 const& relativeVelocity)
    {
        return relativePosition.x * relativeVelocity.y - relativePosition.y * relativeVelocity.x;
    }

    __device__ __inline__ static float angularVelocity(float angularMomentum, float momentOfInertia)
    {
        if (fabsf(momentOfInertia) < 0.0001f) {
            return 0;
        }
        return angularMomentum / momentOfInertia * 57.29578f;
    }

    __device__ __inline__ static float2 tangentialVelocity(float2 const& relativePosition, float2 const& velocity, float angularVelocity)
    {
        return velocity + float2{-relativePosition.y, relativePosition.x} * (angularVelocity * DEG_TO_RAD);
    }
};
