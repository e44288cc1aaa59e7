#pragma once

// The motion kernels of the world and preview time steps. Included only by the time-step kernels, which
// are compiled into the time-step service.

#include "ConnectionForceProcessor.cuh"
#include "EnergyParticleMotionProcessor.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/DecayProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/SpawningPointProcessor.cuh"
#include "FluidProcessor.cuh"
#include "FrictionProcessor.cuh"
#include "MotionProcessor.cuh"

__global__ void cudaNextTimestep_physics_calcFluidBoundaryForces(SharedKernelArgument<SimulationData> data)
{
    // Without boundary objects every particle's force would grow by zero.
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(data.entities.objects.getNumOrigEntries()) || !data.objectGrid.mayHoldNonFluid())) {
        return;
    }
    FluidProcessor::calcFluidBoundaryForces(data);
}

// In a sparse world most blocks of the per-object kernels find no entry; they end at once.

__global__ void cudaNextTimestep_physics_applyForces(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    auto const numMovedObjects = MotionProcessor::getForcesPendingFilter(data).mayMatchBelow(numObjects) ? numObjects : 0;
    auto const numEntries = max(numMovedObjects, data.entities.energies.getNumOrigEntries());
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numEntries))) {
        return;
    }
    MotionProcessor::applyForces(data);
    EnergyParticleMotionProcessor::moveParticlesFarFromSolids(data);
}

__global__ void cudaNextTimestep_physics_moveEnergyParticlesNearSolids(SharedKernelArgument<SimulationData> data)
{
    EnergyParticleMotionProcessor::moveParticlesNearSolids(data);
}

// In a fluid world most blocks hold no object with connections; they end at once too.
__global__ void cudaNextTimestep_physics_calcConnectionForces(SharedKernelArgument<SimulationData> data, bool considerAngles, bool checkBreaking)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Connected, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Connected, numObjects))) {
        return;
    }
    ConnectionForceProcessor::calcConnectionForces(data, considerAngles, checkBreaking);
}

// The kernels after the motion's first visit only the objects with parts of their motion pending; in a
// fluid world there are none.
__global__ void cudaNextTimestep_physics_verletPositionUpdate(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    auto const numMovedObjects = data.objectKinds.holdsNoneOf(ObjectKind_PositionPending, numObjects) ? 0 : numObjects;
    auto const numEntries = max(max(numMovedObjects, data.entities.energies.getNumOrigEntries()), data.entities.spawningPoints.getNumEntries());
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numEntries))) {
        return;
    }
    MotionProcessor::verletPositionUpdate(data);
    EnergyParticleMotionProcessor::splitHighEnergyParticles(data);
    SpawningPointProcessor::move(data);
}

__global__ void cudaNextTimestep_physics_verletVelocityUpdate(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_VelocityPending, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_VelocityPending, numObjects))) {
        return;
    }
    MotionProcessor::verletVelocityUpdate(data);
}

__global__ void cudaNextTimestep_physics_applyInnerFriction(SharedKernelArgument<SimulationData> data)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(ObjectKind_Connected, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(ObjectKind_Connected, numObjects))) {
        return;
    }
    FrictionProcessor::applyInnerFriction(data);
}

// removeDyingAtOnce is set by the preview.
__global__ void cudaNextTimestep_physics_applyFriction(SharedKernelArgument<SimulationData> data, bool removeDyingAtOnce)
{
    auto const numObjects = data.entities.objects.getNumOrigEntries();
    auto const kinds = static_cast<uint8_t>(ObjectKind_FrictionPending | ObjectKind_Cell | ObjectKind_FreeCell);
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numObjects) || data.objectKinds.holdsNoneOf(kinds, numObjects))) {
        return;
    }
    if (endsWholeBlock(data.objectKinds.isBlockWithoutAnyOf(kinds, numObjects))) {
        return;
    }
    FrictionProcessor::applyFriction(data);
    DecayProcessor::decay(data, removeDyingAtOnce);
}
