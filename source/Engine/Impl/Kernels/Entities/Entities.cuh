#pragma once

#include "Engine/Impl/Kernels/Core/Array.cuh"
#include "Engine/Impl/Kernels/Energy/Energy.cuh"
#include "Object.cuh"
#include "SpawningPoint.cuh"

// The content of a world: three pointer arrays into one heap that holds every record.
struct Entities
{
    Array<Object*> objects;
    Array<Energy*> energies;
    Array<SpawningPoint*> spawningPoints;
    Heap heap;

    // Saves the counts of the three arrays (not of the heap).
    __device__ __inline__ void saveNumEntries()
    {
        objects.saveNumEntries();
        energies.saveNumEntries();
        spawningPoints.saveNumEntries();
    }

    void init()
    {
        objects.init();
        energies.init();
        spawningPoints.init();
        heap.init();
    }

    void free()
    {
        objects.free();
        energies.free();
        spawningPoints.free();
        heap.free();
    }
};
