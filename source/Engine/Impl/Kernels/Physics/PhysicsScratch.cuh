#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"

// How the motion kernels of a time step use the two scratch words of an object: the first holds the force
// accumulated in the step (zeroed by the fluid kernel, which writes it first), the second first the density
// computed by the fluid kernel and, after the position update, the force of the first half step. Other
// threads add to a force only atomically.
// The velocity update clears the second word, here where the motion reads it anyway: the structural
// substeps at the end of the step mark connections for deletion in it and rely on no kernel between them
// writing it (objects created in the step start with it cleared).
class PhysicsScratch
{
public:
    __device__ __inline__ static float* forceComponents(Object* object) { return reinterpret_cast<float*>(&object->tag); }
    __device__ __inline__ static float2 getForce(Object* object)
    {
        auto components = forceComponents(object);
        return {components[0], components[1]};
    }
    __device__ __inline__ static void setForce(Object* object, float2 const& force)
    {
        auto components = forceComponents(object);
        components[0] = force.x;
        components[1] = force.y;
    }
    __device__ __inline__ static void addForceAtomic(Object* object, float2 const& force)
    {
        auto components = forceComponents(object);
        atomicAdd(&components[0], force.x);
        atomicAdd(&components[1], force.y);
    }

    __device__ __inline__ static float* newDensity(Object* object) { return reinterpret_cast<float*>(&object->scratch); }

    __device__ __inline__ static float2 getPreviousForce(Object* object)
    {
        auto components = reinterpret_cast<float*>(&object->scratch);
        return {components[0], components[1]};
    }
    __device__ __inline__ static void setPreviousForce(Object* object, float2 const& force)
    {
        auto components = reinterpret_cast<float*>(&object->scratch);
        components[0] = force.x;
        components[1] = force.y;
    }

    __device__ __inline__ static void clearSecondWord(Object* object) { object->scratch = 0; }
};
