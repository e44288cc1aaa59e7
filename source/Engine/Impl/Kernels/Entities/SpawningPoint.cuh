#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Construction/Genome.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"

struct SpawningPointGenome
{
    Genome* genome;  // owned by the spawning point
    uint32_t lineageId;
    uint32_t generation;
};

struct SpawningPoint
{
    uint64_t id;
    float2 pos;
    float2 vel;
    uint32_t color;  // colour of the external-energy inflow
    uint32_t mode;   // SpawningPointMode_
    bool separation;
    uint32_t interval;             // at least 1
    int32_t numConcatenations;     // at least 1
    uint32_t autoTriggerInterval;  // at least 1
    uint16_t restrictToColors;
    uint32_t maxNumGenomes;  // at least 1
    int32_t numGenomes;
    uint32_t genomeCapacity;
    SpawningPointGenome* genomes;
    float radius;
    uint32_t timestepsSinceSpawn;
    uint8_t selected;
    uint64_t uptakeKey;  // best genome-uptake candidate (atomic maximum), 0 = none
    uint32_t seedPresent;
    int32_t newIndex;  // garbage collection scratch
};
