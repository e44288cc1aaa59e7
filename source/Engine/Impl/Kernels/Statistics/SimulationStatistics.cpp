/*
 * Holds the device buffers for the simulation's counters, its per-lineage records and three hash
 * tables, and turns their content into host-side statistics. init acquires them and has to run
 * before anything reads them; free gives the same buffers back. getStatistics copies counters and
 * records to the host, sorts the records and folds those of one lineage into one aggregate. Two
 * control words steer the reading: the first is the number of records, the second picks the
 * accumulator map whose fill level needsLineageAccumulatorGC checks.
 */
#include "SimulationStatistics.cuh"

#include <algorithm>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    // All bytes zero, then the key (the first 8 bytes of every slot) set to the empty key. The list of
    // claimed slots is read only below its count.
    template <typename Entry>
    void initHashTable(Entry*& slots, uint32_t*& count, uint32_t*& claimedSlots)
    {
        auto& memoryManager = CudaMemoryManager::getInstance();
        memoryManager.acquireMemory(LineageTableSize, slots);
        memoryManager.acquireMemory(1, count);
        memoryManager.acquireMemory(LineageTableSize, claimedSlots);
        setDeviceMemory(slots, 0, sizeof(Entry) * LineageTableSize);
        // Pitch is the entry size and width is 8 bytes, so each row touches one slot's key and
        // leaves its values at zero. It has to follow the zero fill, which would wipe the keys
        // again.
        checkForCudaError(GpuRuntime::set2D(slots, sizeof(Entry), 0xff, sizeof(uint64_t), LineageTableSize));
        setDeviceMemory(count, 0, sizeof(uint32_t));
    }

    void foldInto(LineageStatisticsEntry& aggregate, LineageStatisticsEntry const& record)
    {
        // A record without creatures still adds its sums below, but it contributes no mask bits
        // and cannot supply the representative cell.
        if (record.numCreatures != 0) {
            aggregate.customizationMask |= record.customizationMask;
            // Id 0 means that no representative is chosen yet, so the first record with creatures
            // is taken whatever its generation. After that only a higher generation replaces it:
            // with 3, 7, 7 the cell of the second record stays.
            if (aggregate.representativeCellId == 0 || aggregate.maxGeneration < record.maxGeneration) {
                aggregate.representativeCellId = record.representativeCellId;
                aggregate.maxGeneration = record.maxGeneration;
            }
        }
        aggregate.numCreatures += record.numCreatures;
        aggregate.numGenomes += record.numGenomes;
        aggregate.sumNumCells += record.sumNumCells;
        aggregate.sumGenerations += record.sumGenerations;
        aggregate.sumGenomeNodes += record.sumGenomeNodes;
        aggregate.sumMeanMutationRates += record.sumMeanMutationRates;
        aggregate.energy += record.energy;
        aggregate.createdCreatures += record.createdCreatures;
        aggregate.accumulatedMutations += record.accumulatedMutations;
        aggregate.accumulatedAttackEnergy += record.accumulatedAttackEnergy;
        aggregate.accumulatedMuscleDistance += record.accumulatedMuscleDistance;
    }
}

void SimulationStatistics::init()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.acquireMemory(2, controlWords);
    memoryManager.acquireMemory(1, counters);
    memoryManager.acquireMemory(LineageStatisticsCapacity, lineageStatistics);
    initHashTable(lineageTable, lineageTableCount, lineageTableClaimedSlots);
    initHashTable(accumulatorMap0, accumulatorMap0Count, accumulatorMap0ClaimedSlots);
    initHashTable(accumulatorMap1, accumulatorMap1Count, accumulatorMap1ClaimedSlots);
    // The record array is not cleared: a record count of zero keeps it from being read. The second
    // word at zero selects accumulator map 0.
    setDeviceMemory(controlWords, 0, 2 * sizeof(uint32_t));
    setDeviceMemory(counters, 0, sizeof(StatisticsCounters));
}

// Mirrors init: a buffer acquired there has to be released here too.
void SimulationStatistics::free()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.freeMemory(controlWords);
    memoryManager.freeMemory(counters);
    memoryManager.freeMemory(lineageTable);
    memoryManager.freeMemory(lineageTableCount);
    memoryManager.freeMemory(lineageTableClaimedSlots);
    memoryManager.freeMemory(lineageStatistics);
    memoryManager.freeMemory(accumulatorMap0);
    memoryManager.freeMemory(accumulatorMap0Count);
    memoryManager.freeMemory(accumulatorMap0ClaimedSlots);
    memoryManager.freeMemory(accumulatorMap1);
    memoryManager.freeMemory(accumulatorMap1Count);
    memoryManager.freeMemory(accumulatorMap1ClaimedSlots);
}

StatisticsRawData SimulationStatistics::getStatistics() const
{
    StatisticsRawData result;
    result.counters = readDeviceValue(counters);
    uint32_t hostControlWords[2];
    copyDeviceToHost(hostControlWords, controlWords, sizeof(hostControlWords));

    // A count beyond the capacity is cut to it, so the copy stays inside the array.
    auto numRecords = std::min(hostControlWords[0], LineageStatisticsCapacity);
    result.lineageCustomizations.resize(numRecords);
    if (hostControlWords[0] != 0) {
        copyDeviceToHost(result.lineageCustomizations.data(), lineageStatistics, numRecords * sizeof(LineageStatisticsEntry));
    }
    // Sorting brings the records of one lineage next to each other; the loop below compares only
    // with the last aggregate and would otherwise list a lineage twice.
    std::sort(result.lineageCustomizations.begin(), result.lineageCustomizations.end(), [](auto const& a, auto const& b) {
        return a.lineageId != b.lineageId ? a.lineageId < b.lineageId : a.customizationMask < b.customizationMask;
    });

    for (auto const& record : result.lineageCustomizations) {
        if (result.lineages.empty() || result.lineages.back().lineageId != record.lineageId) {
            LineageStatisticsEntry aggregate;
            aggregate.lineageId = record.lineageId;
            result.lineages.push_back(aggregate);
        }
        foldInto(result.lineages.back(), record);
    }
    return result;
}

bool SimulationStatistics::needsLineageAccumulatorGC() const
{
    uint32_t hostControlWords[2];
    copyDeviceToHost(hostControlWords, controlWords, sizeof(hostControlWords));
    auto count = readDeviceValue(hostControlWords[1] == 0 ? accumulatorMap0Count : accumulatorMap1Count);
    // Exactly half full is not enough; the answer turns true with the next claimed slot.
    return count > LineageTableSize / 2;
}
