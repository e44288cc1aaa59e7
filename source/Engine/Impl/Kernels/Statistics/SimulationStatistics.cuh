#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Entities/Creature.cuh"
#include "Engine/Interface/StatisticsRawData.h"

// One slot of the per-update lineage table.
struct LineageMapEntry
{
    uint64_t key;  // EmptyLineageKey when free
    uint32_t numCreatures;
    uint32_t numGenomes;
    uint64_t sumNumCells;
    uint64_t sumGenerations;
    uint64_t sumGenomeNodes;
    double sumMeanMutationRates;
    double energy;
    uint64_t representativeCellId;
    uint32_t maxGeneration;
};

// One slot of an accumulator map; values grow from update to update while the lineage lives.
struct LineageAccumulatorEntry
{
    uint64_t key;
    uint64_t createdCreatures;
    double accumulatedMutations;
    double accumulatedAttackEnergy;
    double accumulatedMuscleDistance;
};

constexpr uint64_t EmptyLineageKey = ~0ull;
constexpr uint32_t LineageTableSize = 1u << 18;
constexpr uint32_t LineageStatisticsCapacity = 1u << 19;

// Open addressing with linear probing from a home slot that depends on the lineage id only, so that all
// customizations of one lineage share a probe sequence. Beside each table its count and the list of the
// slots claimed so far (claimedSlots[0 ... count - 1], in the order of claiming): the kernels that clear,
// compact or collect a table visit those slots only, as a table holds a few hundred lineages at most times
// but has room for far more.
class LineageTable
{
public:
    __device__ __inline__ static uint64_t makeKey(uint32_t lineageId, uint32_t customizationMask)
    {
        return (static_cast<uint64_t>(customizationMask) << 32) | lineageId;
    }

    __device__ __inline__ static uint64_t makeKey(Creature const* creature) { return makeKey(creature->lineageId, creature->genomeColorBitset); }

    __device__ __inline__ static uint32_t homeSlot(uint32_t lineageId) { return (lineageId * 2654435761u) & (LineageTableSize - 1); }

    // Slot of the key, claimed and listed when absent; -1 when the probe sequence holds no free slot.
    template <typename Entry>
    __device__ __inline__ static int findOrInsert(Entry* slots, uint32_t* count, uint32_t* claimedSlots, uint64_t key)
    {
        auto slot = homeSlot(static_cast<uint32_t>(key));
        for (uint32_t probe = 0; probe < LineageTableSize; ++probe) {
            auto& entryKey = slots[slot].key;
            auto old = kivoAtomicCAS64(&entryKey, EmptyLineageKey, key);
            if (old == EmptyLineageKey) {
                claimedSlots[atomicAdd(count, 1u)] = slot;
                return static_cast<int>(slot);
            }
            if (old == key) {
                return static_cast<int>(slot);
            }
            slot = (slot + 1) & (LineageTableSize - 1);
        }
        return -1;
    }

    template <typename Entry>
    __device__ __inline__ static int find(Entry const* slots, uint64_t key)
    {
        auto slot = homeSlot(static_cast<uint32_t>(key));
        for (uint32_t probe = 0; probe < LineageTableSize; ++probe) {
            auto entryKey = slots[slot].key;
            if (entryKey == key) {
                return static_cast<int>(slot);
            }
            if (entryKey == EmptyLineageKey) {
                return -1;
            }
            slot = (slot + 1) & (LineageTableSize - 1);
        }
        return -1;
    }

    // Whether any key of the lineage is present.
    template <typename Entry>
    __device__ __inline__ static bool containsLineage(Entry const* slots, uint32_t lineageId)
    {
        auto slot = homeSlot(lineageId);
        for (uint32_t probe = 0; probe < LineageTableSize; ++probe) {
            auto entryKey = slots[slot].key;
            if (entryKey == EmptyLineageKey) {
                return false;
            }
            if (static_cast<uint32_t>(entryKey) == lineageId) {
                return true;
            }
            slot = (slot + 1) & (LineageTableSize - 1);
        }
        return false;
    }
};

// The device statistics block: a value record of device addresses, allocated once, passed by value to the
// kernels. Time-step kernels only add to the current lineage accumulator map through the add operations.
struct SimulationStatistics
{
    uint32_t* controlWords;  // [0] records written by the last compaction, [1] index of the current map
    StatisticsCounters* counters;
    LineageMapEntry* lineageTable;
    uint32_t* lineageTableCount;
    uint32_t* lineageTableClaimedSlots;
    LineageStatisticsEntry* lineageStatistics;
    LineageAccumulatorEntry* accumulatorMap0;
    uint32_t* accumulatorMap0Count;
    uint32_t* accumulatorMap0ClaimedSlots;
    LineageAccumulatorEntry* accumulatorMap1;
    uint32_t* accumulatorMap1Count;
    uint32_t* accumulatorMap1ClaimedSlots;

    __device__ __inline__ LineageAccumulatorEntry* getCurrentAccumulatorMap() { return controlWords[1] == 0 ? accumulatorMap0 : accumulatorMap1; }
    __device__ __inline__ uint32_t* getCurrentAccumulatorCount() { return controlWords[1] == 0 ? accumulatorMap0Count : accumulatorMap1Count; }
    __device__ __inline__ LineageAccumulatorEntry* getOtherAccumulatorMap() { return controlWords[1] == 0 ? accumulatorMap1 : accumulatorMap0; }
    __device__ __inline__ uint32_t* getOtherAccumulatorCount() { return controlWords[1] == 0 ? accumulatorMap1Count : accumulatorMap0Count; }
    __device__ __inline__ uint32_t* getCurrentAccumulatorClaimedSlots()
    {
        return controlWords[1] == 0 ? accumulatorMap0ClaimedSlots : accumulatorMap1ClaimedSlots;
    }
    __device__ __inline__ uint32_t* getOtherAccumulatorClaimedSlots()
    {
        return controlWords[1] == 0 ? accumulatorMap1ClaimedSlots : accumulatorMap0ClaimedSlots;
    }

    __device__ __inline__ void incCreatedCreature(Creature const* creature)
    {
        if (auto entry = findAccumulator(creature)) {
            kivoAtomicAdd64(&entry->createdCreatures, 1);
        }
    }

    __device__ __inline__ void addMutations(Creature const* creature, float amount)
    {
        addAccumulated(creature, &LineageAccumulatorEntry::accumulatedMutations, amount);
    }
    __device__ __inline__ void addAttackedEnergy(Creature const* creature, float amount)
    {
        addAccumulated(creature, &LineageAccumulatorEntry::accumulatedAttackEnergy, amount);
    }
    __device__ __inline__ void addMuscleActivity(Creature const* creature, float amount)
    {
        addAccumulated(creature, &LineageAccumulatorEntry::accumulatedMuscleDistance, amount);
    }

    // Host side
    void init();
    void free();
    StatisticsRawData getStatistics() const;
    bool needsLineageAccumulatorGC() const;

private:
    __device__ __inline__ LineageAccumulatorEntry* findAccumulator(Creature const* creature)
    {
        auto map = getCurrentAccumulatorMap();
        auto slot = LineageTable::findOrInsert(map, getCurrentAccumulatorCount(), getCurrentAccumulatorClaimedSlots(), LineageTable::makeKey(creature));
        return slot == -1 ? nullptr : &map[slot];
    }

    __device__ __inline__ void addAccumulated(Creature const* creature, double LineageAccumulatorEntry::*field, float amount)
    {
        if (auto entry = findAccumulator(creature)) {
            atomicAdd(&(entry->*field), static_cast<double>(amount));
        }
    }
};
