#pragma once

#include <cstdint>

#include "Array.cuh"
#include "Base.cuh"
#include "CudaNumberGenerator.cuh"
#include "Engine/Impl/Kernels/CellTypes/CellTypeOperation.cuh"
#include "Engine/Impl/Kernels/Construction/GeneGraphRepair.cuh"
#include "Engine/Impl/Kernels/Construction/Genome.cuh"
#include "Engine/Impl/Kernels/Energy/ActiveRadiationSources.cuh"
#include "Engine/Impl/Kernels/Entities/Entities.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectKinds.cuh"
#include "Engine/Impl/Kernels/Entities/StructuralOperation.cuh"
#include "Engine/Impl/Kernels/Physics/CellOrderedRecords.cuh"
#include "Engine/Impl/Kernels/Physics/DensityGrid.cuh"
#include "Engine/Impl/Kernels/Physics/EnergyParticleGrid.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGrid.cuh"
#include "Engine/Impl/Kernels/Physics/SolidGrid.cuh"
#include "Engine/Interface/ArraySizesForGpuEntities.h"
#include "GpuRuntime/CpuBackendHints.h"
#include "WorldGeometry.cuh"

constexpr uint32_t RANDOM_NUMBER_TABLE_SIZE = 1u << 25;

// The complete state of one world on the GPU. A plain record of device pointers and small values that every
// kernel receives as SharedKernelArgument (by value on a GPU): all mutable state lives behind the pointers,
// so copies are interchangeable and no kernel changes the record itself.
// The host operations below run on the thread that owns the GPU while no kernel of this world runs.
struct SimulationData
{
    uint64_t* timestep;  // the last kernel of each step increments it
    WorldGeometry worldGeometry;
    ObjectGrid objectGrid;
    CellOrderedRecords cellOrderedRecords;  // the CPU form's copy of objectGrid for the fluid scans
    EnergyParticleGrid energyParticleGrid;
    SolidGrid solidGrid;
    Entities entities;
    Entities entitiesForCleanup;  // target of compaction; swapped with entities afterwards

    double* externalEnergy;                 // the external energy pool
    uint32_t* constructorsNeedingEnergy;    // per colour
    float* constructorInflow;               // per colour
    uint32_t* spawningPointsNeedingEnergy;  // per colour
    float* spawningPointInflow;             // per colour

    DensityGrid densityGrid;
    ActiveRadiationSources activeRadiationSources;

    // Per-step scratch memory and the lists carved from it; valid only within the step that filled them.
    Heap tempHeap;
    UnmanagedArray<StructuralOperation> structuralOperations;
    UnmanagedArray<CellTypeOperation> cellTypeLists[CellType_Count];  // by cell type; Base stays empty
    UnmanagedArray<int32_t> particlesNearSolids;
    UnmanagedArray<GeneGraphRepair> geneGraphGenomes;
    ObjectKinds objectKinds;

    CudaNumberGenerator numberGen1;

    void init(int32_t worldWidth, int32_t worldHeight, uint64_t initialTimestep);
    void resize(ArraySizesForGpuEntities const& sizes);
    // The arrays of a world that takes a kept content back, at exactly the capacities that held it, without the spare
    // arrays and the scratch heap, which are given back then and made again before the first time step or edit.
    void resizeForKeptContent(ArraySizesForGpuEntities const& capacities);

    // The capacities of the entity arrays and the heap.
    ArraySizesForGpuEntities getEntityCapacities() const;

    // Whether adding that much content would pass half the capacity of an array or the heap.
    bool shouldResize(ArraySizesForGpuEntities const& additional) const;
    // Whether that much content in place of the world's would pass half the capacity of an array or the heap.
    bool shouldResizeToHold(ArraySizesForGpuEntities const& content) const;

    // The additional content to grow the entity arrays and the heap for, for those that refused a request
    // since the last call, such that each of them grows; zero for the others. The counts start again.
    ArraySizesForGpuEntities takeRefusedDemand();

    // A resize in three steps, so that running out of memory leaves the world as it was: the capacities for
    // that much more content (grown where it would pass half), then the buffers of entitiesForCleanup, which
    // garbage collection copies into, and those of entities with the buffers that depend on their
    // capacities. Both batches are acquired before either is committed.
    ArraySizesForGpuEntities getCapacitiesAfterResize(ArraySizesForGpuEntities const& additional) const;
    ArrayResizeBatch reserveTargetForCleanup(ArraySizesForGpuEntities const& capacities);
    ArrayResizeBatch reserveRemainings(ArraySizesForGpuEntities const& capacities);

    bool isEmpty() const;
    // Gives back the spare arrays of garbage collection and the scratch heap, which only time steps and edits use:
    // for a world that is read once more before it is freed, or read or saved where memory ran short.
    void releaseTimestepBuffers();
    // Makes them again at the capacities of the world's arrays, all or none, before a time step or an edit.
    void restoreTimestepBuffers();
    void free();

    bool timestepBuffersReleased = false;  // host only: set while the buffers above are given back

private:
    bool wouldPassHalf(ArraySizesForGpuEntities const& additional, bool besideTheEntries) const;
    static void addEntityArrays(ArrayResizeBatch& batch, Entities& set, ArraySizesForGpuEntities const& capacities);
    void addGrids(ArrayResizeBatch& batch, uint64_t objectCapacity, uint64_t energyCapacity);
    void addDependentBuffers(ArrayResizeBatch& batch, uint64_t objectCapacity, uint64_t energyCapacity);
};
