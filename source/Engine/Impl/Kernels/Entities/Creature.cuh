#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Construction/Genome.cuh"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "EntityEnums.cuh"

struct SensorDetection
{
    uint16_t creatureIdPart;
    uint16_t colorMask;
};

struct Creature
{
    uint64_t id;
    uint64_t ancestorId;  // VALUE_NOT_SET_UINT64 = none
    uint32_t generation;
    uint32_t numCells;
    Genome* genome;
    uint32_t mutationState;  // any value but MutationState_NotMutated counts as mutated
    uint32_t lineageId;
    float accumulatedMutations;
    float accumulatedMutationsInLineage;
    uint32_t headUpdateId;
    uint32_t nextConstructionId;
    uint32_t offspringUnconfirmed;
    uint64_t inflowClaimCellId;  // VALUE_NOT_SET_UINT64 = none
    uint64_t tag;
    SensorDetection* detections;
    uint32_t numDetections;
    uint32_t detectionCapacity;
    uint32_t detectionLock;  // guards the detection list
    uint32_t genomeColorBitset;

    __device__ __inline__ bool isMutated() const { return mutationState != MutationState_NotMutated; }

    __device__ __inline__ bool isSameLineage(Creature const* other) const { return lineageId == other->lineageId; }

    // Whether a sensor of the detecting creature registered this creature in the current cycle for cells of
    // the given colour.
    __device__ __inline__ bool isDetectedBy(Creature const* detecting, uint8_t color) const
    {
        auto idPart = static_cast<uint16_t>(detecting->id & 0xffff);
        for (uint32_t i = 0; i < numDetections; ++i) {
            if (detections[i].creatureIdPart == idPart) {
                return ((detections[i].colorMask >> color) & 1) != 0;
            }
        }
        return false;
    }

    __device__ __inline__ void initDetectedBy()
    {
        detections = nullptr;
        numDetections = 0;
        detectionCapacity = 0;
        detectionLock = 0;
    }

    // Waits for the detection list; the wait yields so that a holder in the same block can go on.
    __device__ __inline__ void getLock()
    {
        while (atomicExch(&detectionLock, 1u) != 0) {
            __nanosleep(32);
        }
    }

    __device__ __inline__ void releaseLock()
    {
        __threadfence();
        atomicExch(&detectionLock, 0u);
    }

    __device__ __inline__ void updateGenomeColorBitset()
    {
        uint32_t bitset = 0;
        for (int g = 0; g < genome->numGenes; ++g) {
            auto const& gene = genome->genes[g];
            for (int n = 0; n < gene.numNodes; ++n) {
                bitset |= 1u << gene.nodes[n].color;
            }
        }
        genomeColorBitset = bitset;
    }
};
