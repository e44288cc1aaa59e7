#pragma once

// Diagnostic kernels that walk the world data and stop the launch at the first inconsistency they find,
// after printing what is wrong and where. No time step launches them; they are for chasing a corrupted
// world by hand. Any grid works: every thread visits the arrays grid-stride.

#include "Base.cuh"
#include "SimulationData.cuh"

// Checks pointers, energies and connections of every object and every energy particle. location is
// printed in each message to tell the launches apart. energyTotal, when not null, must point to a device
// float set to 0; after a successful launch it holds the energy of all objects and particles.
__global__ void DEBUG_checkCellsAndParticles(SharedKernelArgument<SimulationData> data, float* energyTotal, int location);

// Checks that the connection angles of every object are positive and add up to a full turn.
__global__ void DEBUG_checkAngles(SharedKernelArgument<SimulationData> data);
