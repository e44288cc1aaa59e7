#pragma once

#include <cstdint>

#include "Array.cuh"
#include "Base.cuh"
#include "WorldGeometry.cuh"

struct Object;

// A compact copy of an object for neighbour queries.
struct LightObject
{
    float2 pos;
    float2 vel;
    float density;
    uint32_t type;
    Object* object;
    int32_t next;  // next record in the same grid cell, -1 = none
    uint8_t numConnections;
    uint8_t flags;
};

// Cell lists of objects by integer position: one cell per unit square, x is the row stride.
struct ObjectGrid
{
    WorldGeometry worldGeometry;
    int32_t width;
    int32_t height;
    int32_t* cells;  // head record index per cell, -1 = empty
    Array<int32_t> touchedCells;
    Array<LightObject> records;  // indexed like the object array

    void init(WorldGeometry const& geometry)
    {
        worldGeometry = geometry;
        width = geometry.width;
        height = geometry.height;
        auto numCells = static_cast<uint64_t>(width) * height;
        CudaMemoryManager::getInstance().acquireMemory(numCells, cells);
        setDeviceMemory(cells, 0xff, numCells * sizeof(int32_t));
        touchedCells.init();
        records.init();
    }

    void resize(uint64_t objectCapacity)
    {
        touchedCells.resize(objectCapacity);
        records.resize(objectCapacity);
    }

    void free()
    {
        CudaMemoryManager::getInstance().freeMemory(cells);
        touchedCells.free();
        records.free();
    }
};
