#pragma once

// The kernels of the device statistics. Included only by StatisticsKernelsService.cpp.
//
// While they run, the tag of a creature caches its lineage table slot + 1 and the tag of a genome marks
// whether it has been counted (NotVisited until then).

#include "Data/Statistics/LineageKeyTotals.h"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "SimulationStatistics.cuh"

namespace StatisticsDetail
{
    constexpr uint64_t NotVisited = VALUE_NOT_SET_UINT64;
    constexpr int NumMutationKinds = 27;

    __device__ __inline__ bool isCellWithCreature(Object const* object)
    {
        return object && object->type == ObjectType_Cell && object->getCell().creature != nullptr;
    }

    // The probability of each mutation kind; customization has one for the genome and one for nodes.
    __device__ __inline__ float calcMeanMutationRate(MutationRates const& rates)
    {
        auto sum = rates.neuronMutation1.nodeProbability + rates.neuronMutation2.nodeProbability + rates.connectionMutation1.nodeProbability
            + rates.connectionMutation2.nodeProbability + rates.cellTypePropertiesMutation1.nodeProbability + rates.cellTypePropertiesMutation2.nodeProbability
            + rates.geometryMutation1.geneProbability + rates.geometryMutation2.geneProbability + rates.cellTypeModeMutation.nodeProbability
            + rates.cellTypeMutation.nodeProbability + rates.customizationMutation.genomeProbability + rates.customizationMutation.nodeProbability
            + rates.voidMutation.nodeProbability + rates.extendGeneMutation.geneProbability + rates.addNodeMutation.nodeProbability
            + rates.trimGeneMutation.geneProbability + rates.deleteNodeMutation.nodeProbability + rates.copyNodeSectionMutation.geneProbability
            + rates.moveNodeSectionMutation.geneProbability + rates.rollOutGeneMutation.geneProbability + rates.compactGeneMutation.geneProbability
            + rates.addGeneMutation.geneProbability + rates.duplicateGeneMutation.geneProbability + rates.deleteGeneMutation.geneProbability
            + rates.swapGeneMutation.geneProbability + rates.constructorMutation1.nodeProbability + rates.constructorMutation2.nodeProbability;
        return sum / NumMutationKinds;
    }

    __device__ __inline__ uint64_t countGenomeNodes(Genome const* genome)
    {
        uint64_t result = 0;
        for (int g = 0; g < genome->numGenes; ++g) {
            result += genome->genes[g].numNodes;
        }
        return result;
    }

    __device__ __inline__ void clearSlot(LineageMapEntry& entry)
    {
        entry = LineageMapEntry{EmptyLineageKey, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    __device__ __inline__ void clearSlot(LineageAccumulatorEntry& entry)
    {
        entry = LineageAccumulatorEntry{EmptyLineageKey, 0, 0, 0, 0};
    }

    __device__ __inline__ void writeRecord(SimulationStatistics& statistics, LineageStatisticsEntry const& record)
    {
        auto index = atomicAdd(&statistics.controlWords[0], 1u);
        if (index < LineageStatisticsCapacity) {
            statistics.lineageStatistics[index] = record;
        }
    }

    __device__ __inline__ void setAccumulatedValues(LineageStatisticsEntry& record, LineageAccumulatorEntry const* accumulated)
    {
        if (accumulated) {
            record.createdCreatures = accumulated->createdCreatures;
            record.accumulatedMutations = accumulated->accumulatedMutations;
            record.accumulatedAttackEnergy = accumulated->accumulatedAttackEnergy;
            record.accumulatedMuscleDistance = accumulated->accumulatedMuscleDistance;
        }
    }
}

// The blocks past all entries of a kernel end at once, as in the kernels of the time step.

// Runs before cudaResetStatistics, which sets the count of claimed slots back to zero.
__global__ void cudaClearLineageTable(SimulationStatistics statistics)
{
    auto const numClaimedSlots = static_cast<int>(*statistics.lineageTableCount);
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numClaimedSlots))) {
        return;
    }
    auto partition = calcSystemThreadPartition(numClaimedSlots);
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        StatisticsDetail::clearSlot(statistics.lineageTable[statistics.lineageTableClaimedSlots[index]]);
    }
}

__global__ void cudaResetStatistics(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(blockIdx.x > 0 && isBlockPastSystemThreadPartition(data.entities.objects.getNumEntries()))) {
        return;
    }
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        statistics.controlWords[0] = 0;
        *statistics.counters = StatisticsCounters();
        *statistics.lineageTableCount = 0;
    }
    auto& objects = data.entities.objects;
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (StatisticsDetail::isCellWithCreature(object)) {
            auto creature = object->getCell().creature;
            creature->tag = StatisticsDetail::NotVisited;
            creature->genome->tag = StatisticsDetail::NotVisited;
        }
    }
}

// Sums are gathered per thread and added with one atomic per thread and counter.
__global__ void cudaCollectObjectAndCreatureStatistics(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(max(data.entities.energies.getNumEntries(), data.entities.objects.getNumEntries())))) {
        return;
    }
    auto& counters = *statistics.counters;

    auto& energies = data.entities.energies;
    auto energyPartition = calcSystemThreadPartition(energies.getNumEntries());
    uint32_t numParticles = 0;
    float energySum = 0;
    for (int index = energyPartition.startIndex; index <= energyPartition.endIndex; index += energyPartition.stride) {
        if (auto particle = energies.at(index)) {
            ++numParticles;
            energySum += particle->energy;
        }
    }

    auto& objects = data.entities.objects;
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    uint32_t numByType[4] = {0, 0, 0, 0};
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!object) {
            continue;
        }
        if (object->type <= ObjectType_Cell) {
            ++numByType[object->type];
            energySum += object->getEnergy();
        }
        if (!StatisticsDetail::isCellWithCreature(object)) {
            continue;
        }
        auto creature = object->getCell().creature;
        auto old = kivoAtomicExch64(&creature->tag, 0);
        if (old == StatisticsDetail::NotVisited) {
            auto slot = LineageTable::findOrInsert(
                statistics.lineageTable, statistics.lineageTableCount, statistics.lineageTableClaimedSlots, LineageTable::makeKey(creature));
            if (slot != -1) {
                auto& entry = statistics.lineageTable[slot];
                atomicAdd(&entry.numCreatures, 1u);
                kivoAtomicAdd64(&entry.sumNumCells, creature->numCells);
                kivoAtomicAdd64(&entry.sumGenerations, creature->generation);
                atomicMax(&entry.maxGeneration, creature->generation);
                kivoAtomicExch64(&creature->tag, static_cast<uint64_t>(slot) + 1);
            }
        } else if (old != 0) {
            kivoAtomicExch64(&creature->tag, old);
        }
    }

    auto addCount = [](uint32_t* counter, uint32_t value) {
        if (value != 0) {
            atomicAdd(counter, value);
        }
    };
    addCount(&counters.numEnergyParticles, numParticles);
    addCount(&counters.numSolids, numByType[ObjectType_Solid]);
    addCount(&counters.numFluids, numByType[ObjectType_Fluid]);
    addCount(&counters.numFreeCells, numByType[ObjectType_FreeCell]);
    addCount(&counters.numCells, numByType[ObjectType_Cell]);
    if (energySum != 0) {
        atomicAdd(&counters.totalEnergy, static_cast<double>(energySum));
    }
}

__global__ void cudaCollectGenomeAndEnergyStatistics(SharedKernelArgument<SimulationData> data, SimulationStatistics statistics)
{
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(data.entities.objects.getNumEntries()))) {
        return;
    }
    auto& objects = data.entities.objects;
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        objects.prefetchForLaterThread(index, partition.endIndex);
        auto object = objects.at(index);
        if (!StatisticsDetail::isCellWithCreature(object)) {
            continue;
        }
        auto creature = object->getCell().creature;
        auto tag = creature->tag;
        auto hasSlot = tag >= 1 && tag <= LineageTableSize;
        auto genome = creature->genome;
        auto genomeMark = kivoAtomicExch64(&genome->tag, 0);
        if (!hasSlot) {
            continue;
        }
        auto& entry = statistics.lineageTable[tag - 1];
        if (genomeMark == StatisticsDetail::NotVisited) {
            atomicAdd(&entry.numGenomes, 1u);
            kivoAtomicAdd64(&entry.sumGenomeNodes, StatisticsDetail::countGenomeNodes(genome));
            atomicAdd(&entry.sumMeanMutationRates, static_cast<double>(StatisticsDetail::calcMeanMutationRate(genome->mutationRates)));
        }
        atomicAdd(&entry.energy, static_cast<double>(object->getEnergy()));
        if (entry.maxGeneration == creature->generation) {
            kivoAtomicCAS64(&entry.representativeCellId, 0, object->id);
        }
    }
}

// One record per key of the lineage table with living creatures, and one per accumulated key that the table
// lacks while its lineage lives on under another customization; the accumulated values of a lineage that
// died out are dropped.
__global__ void cudaCompactLineageStatistics(SimulationStatistics statistics)
{
    auto const numTableSlots = static_cast<int>(*statistics.lineageTableCount);
    auto const numAccumulatorSlots = static_cast<int>(*statistics.getCurrentAccumulatorCount());
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(max(numTableSlots, numAccumulatorSlots)))) {
        return;
    }
    auto accumulatorMap = statistics.getCurrentAccumulatorMap();
    auto tablePartition = calcSystemThreadPartition(numTableSlots);
    for (int index = tablePartition.startIndex; index <= tablePartition.endIndex; index += tablePartition.stride) {
        auto const& entry = statistics.lineageTable[statistics.lineageTableClaimedSlots[index]];
        if (entry.numCreatures != 0) {
            LineageStatisticsEntry record;
            record.lineageId = static_cast<uint32_t>(entry.key);
            record.customizationMask = static_cast<uint32_t>(entry.key >> 32);
            record.numCreatures = entry.numCreatures;
            record.numGenomes = entry.numGenomes;
            record.sumNumCells = entry.sumNumCells;
            record.sumGenerations = entry.sumGenerations;
            record.sumGenomeNodes = entry.sumGenomeNodes;
            record.sumMeanMutationRates = entry.sumMeanMutationRates;
            record.energy = entry.energy;
            record.representativeCellId = entry.representativeCellId;
            record.maxGeneration = entry.maxGeneration;
            auto accumulatorSlot = LineageTable::find(accumulatorMap, entry.key);
            StatisticsDetail::setAccumulatedValues(record, accumulatorSlot == -1 ? nullptr : &accumulatorMap[accumulatorSlot]);
            StatisticsDetail::writeRecord(statistics, record);
        }
    }

    auto accumulatorClaimedSlots = statistics.getCurrentAccumulatorClaimedSlots();
    auto accumulatorPartition = calcSystemThreadPartition(numAccumulatorSlots);
    for (int index = accumulatorPartition.startIndex; index <= accumulatorPartition.endIndex; index += accumulatorPartition.stride) {
        auto& accumulated = accumulatorMap[accumulatorClaimedSlots[index]];
        if (LineageTable::find(statistics.lineageTable, accumulated.key) != -1) {
            continue;
        }
        auto lineageId = static_cast<uint32_t>(accumulated.key);
        if (LineageTable::containsLineage(statistics.lineageTable, lineageId)) {
            LineageStatisticsEntry record;
            record.lineageId = lineageId;
            record.customizationMask = static_cast<uint32_t>(accumulated.key >> 32);
            StatisticsDetail::setAccumulatedValues(record, &accumulated);
            StatisticsDetail::writeRecord(statistics, record);
        } else {
            accumulated = LineageAccumulatorEntry{accumulated.key, 0, 0, 0, 0};
        }
    }
}

// Clears the whole other map: the collection runs only when the current map is more than half full.
__global__ void cudaPrepareLineageAccumulatorGC(SimulationStatistics statistics)
{
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        *statistics.getOtherAccumulatorCount() = 0;
    }
    auto otherMap = statistics.getOtherAccumulatorMap();
    auto partition = calcSystemThreadPartition(LineageTableSize);
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        StatisticsDetail::clearSlot(otherMap[index]);
    }
}

// Keys of lineages without any living creature are dropped.
__global__ void cudaLineageAccumulatorGC(SimulationStatistics statistics)
{
    auto currentMap = statistics.getCurrentAccumulatorMap();
    auto currentClaimedSlots = statistics.getCurrentAccumulatorClaimedSlots();
    auto otherMap = statistics.getOtherAccumulatorMap();
    auto otherCount = statistics.getOtherAccumulatorCount();
    auto otherClaimedSlots = statistics.getOtherAccumulatorClaimedSlots();
    auto partition = calcSystemThreadPartition(static_cast<int>(*statistics.getCurrentAccumulatorCount()));
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto const& entry = currentMap[currentClaimedSlots[index]];
        if (!LineageTable::containsLineage(statistics.lineageTable, static_cast<uint32_t>(entry.key))) {
            continue;
        }
        auto slot = LineageTable::findOrInsert(otherMap, otherCount, otherClaimedSlots, entry.key);
        if (slot != -1) {
            otherMap[slot] = entry;
        }
    }
}

__global__ void cudaFinishLineageAccumulatorGC(SimulationStatistics statistics)
{
    statistics.controlWords[1] = 1 - statistics.controlWords[1];
}

// Runs before a restore of the cumulative values; cudaFinishClearingLineageAccumulators then sets the count back to zero.
__global__ void cudaClearLineageAccumulators(SimulationStatistics statistics)
{
    auto const numClaimedSlots = static_cast<int>(*statistics.getCurrentAccumulatorCount());
    if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numClaimedSlots))) {
        return;
    }
    auto map = statistics.getCurrentAccumulatorMap();
    auto claimedSlots = statistics.getCurrentAccumulatorClaimedSlots();
    auto partition = calcSystemThreadPartition(numClaimedSlots);
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        StatisticsDetail::clearSlot(map[claimedSlots[index]]);
    }
}

__global__ void cudaFinishClearingLineageAccumulators(SimulationStatistics statistics)
{
    *statistics.getCurrentAccumulatorCount() = 0;
}

// A loaded simulation continues from the cumulative values it was saved with; each key occurs once in totals.
__global__ void cudaRestoreLineageAccumulators(SimulationStatistics statistics, LineageKeyTotals const* totals, int numTotals)
{
    auto map = statistics.getCurrentAccumulatorMap();
    auto partition = calcSystemThreadPartition(numTotals);
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto const& source = totals[index];
        auto key = LineageTable::makeKey(source.lineageId, source.customizationMask);
        auto slot = LineageTable::findOrInsert(map, statistics.getCurrentAccumulatorCount(), statistics.getCurrentAccumulatorClaimedSlots(), key);
        if (slot != -1) {
            auto& entry = map[slot];
            entry.createdCreatures = source.createdCreatures;
            entry.accumulatedMutations = source.accumulatedMutations;
            entry.accumulatedAttackEnergy = source.accumulatedAttackEnergy;
            entry.accumulatedMuscleDistance = source.accumulatedMuscleDistance;
        }
    }
}
