#pragma once

#include <cstdint>

#include "Data/Description/ContentDesc.h"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"

// A hash of the state of every object (position, velocity, density, connections), computed on the device
// in array order. Equal hashes after the same steps on one worker thread show that a change to the kernels
// left their results bit for bit the same.
uint64_t calcWorldChecksum(SimulationData const& data);

// The same hash over the objects of a world read back as descriptions (for worlds run through the facade).
uint64_t calcContentChecksum(ContentDesc const& content);
