#pragma once

#include "Engine/Impl/Kernels/Transfer/TOs.cuh"

// Copies the eight counts and the used part of each array between a host and a device block; the target
// must have at least the source's counts as capacities.
void copyTOsHostToDevice(TOs const& deviceTarget, DataTO const& hostSource);
void copyTOsDeviceToHost(DataTO const& hostTarget, TOs const& deviceSource);
