#pragma once

#include "Data/Description/ValueBounds.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"

// A stored energy (a cell's usable or raw energy, a free cell's energy) grows no further than a description holds.
class EnergyCapacity
{
public:
    // How much more the stored energy takes; 0 for one that is already full.
    __device__ __inline__ static float getRoom(float stored) { return fmaxf(ValueBounds::MaxEnergy - stored, 0.0f); }
};
