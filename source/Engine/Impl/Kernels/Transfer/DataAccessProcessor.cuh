#pragma once

#include <cstdint>
#include <cstring>

#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Entities/Entities.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"
#include "TOFields.cuh"
#include "TOs.cuh"

// Up to 20 entity ids; the first entry equal to 2^64 - 1 ends the list.
constexpr int MAX_INSPECTED_ENTITIES = 20;
struct InspectedEntityIds
{
    uint64_t values[MAX_INSPECTED_ENTITIES];
};

// Converts device entities into the records of a device transfer-object block. Records are reserved by
// atomic adds on the block's counts; a creature or genome met through many cells is converted once through
// the tag protocol: a tag of 2^63 - 1 marks "to convert", 0 "being converted" and any other value is the
// record's block index (index 0 keeps tag 0, which is its index, so later readers are not affected).
class DataAccessProcessor
{
public:
    __device__ __inline__ static bool isContainedInRect(int2 const& upperLeft, int2 const& lowerRight, float2 const& pos)
    {
        return pos.x >= static_cast<float>(upperLeft.x) && pos.x <= static_cast<float>(lowerRight.x) && pos.y >= static_cast<float>(upperLeft.y)
            && pos.y <= static_cast<float>(lowerRight.y);
    }

    __device__ __inline__ static bool isInspected(InspectedEntityIds const& ids, uint64_t id)
    {
        for (int i = 0; i < MAX_INSPECTED_ENTITIES; ++i) {
            if (ids.values[i] == ~0ull) {
                return false;
            }
            if (ids.values[i] == id) {
                return true;
            }
        }
        return false;
    }

    __device__ __inline__ static bool isObjectInspected(InspectedEntityIds const& ids, Object const* object)
    {
        if (isInspected(ids, object->id)) {
            return true;
        }
        for (int i = 0; i < object->numConnections; ++i) {
            if (isInspected(ids, object->connections[i].object->id)) {
                return true;
            }
        }
        return false;
    }

    __device__ __inline__ static void markCreatureAndGenome(Object* object)
    {
        if (object->type != ObjectType_Cell) {
            return;
        }
        auto creature = object->typeData.cell.creature;
        if (!creature) {
            return;
        }
        creature->tag = VALUE_NOT_SET_UINT64;
        if (creature->genome) {
            creature->genome->tag = VALUE_NOT_SET_UINT64;
        }
    }

    __device__ __inline__ static uint64_t createGenomeTO(TOs const& to, Genome* genome)
    {
        auto old = kivoAtomicExch64(&genome->tag, 0);
        if (old == VALUE_NOT_SET_UINT64) {
            auto index = kivoAtomicAdd64(to.numGenomes, 1);
            if (index >= to.capacities.genomes) {
                printf("Insufficient genome memory for transfer objects.\n");
                __trap();
            }
            writeGenomeTO(to, *genome, to.genomes[index]);
            kivoAtomicExch64(&genome->tag, index);
            return index;
        }
        if (old != 0) {
            kivoAtomicExch64(&genome->tag, old);
            return old;
        }
        return VALUE_NOT_SET_UINT64;
    }

    __device__ __inline__ static uint64_t createCreatureTO(TOs const& to, Creature* creature)
    {
        auto old = kivoAtomicExch64(&creature->tag, 0);
        if (old == VALUE_NOT_SET_UINT64) {
            auto index = kivoAtomicAdd64(to.numCreatures, 1);
            if (index >= to.capacities.creatures) {
                printf("Insufficient creature memory for transfer objects.\n");
                __trap();
            }
            auto& creatureTO = to.creatures[index];
            creatureTO.id = creature->id;
            transferFields(ToTO{}, *creature, creatureTO);
            creatureTO.genomeIndex = creature->genome ? creature->genome->tag : VALUE_NOT_SET_UINT64;
            creatureTO.deviceCreatureOffset = VALUE_NOT_SET_UINT64;
            kivoAtomicExch64(&creature->tag, index);
            return index;
        }
        if (old != 0) {
            kivoAtomicExch64(&creature->tag, old);
            return old;
        }
        return VALUE_NOT_SET_UINT64;
    }

    __device__ __inline__ static void createObjectTO(SimulationData& data, TOs const& to, Object* object)
    {
        auto index = kivoAtomicAdd64(to.numObjects, 1);
        if (index >= to.capacities.objects) {
            printf("Insufficient cell memory for transfer objects.\n");
            __trap();
        }
        object->tag = index;
        auto& objectTO = to.objects[index];
        auto heapBase = data.entities.heap.getBase();
        objectTO.numConnections = object->numConnections;
        for (int i = 0; i < object->numConnections; ++i) {
            auto const& connection = object->connections[i];
            objectTO.connections[i] = {
                static_cast<uint64_t>(reinterpret_cast<uint8_t*>(connection.object) - heapBase), connection.distance, connection.angleFromPrevious};
        }
        objectTO.pos = {object->pos.x, object->pos.y};
        objectTO.flags = object->flags & (ObjectTOFlags_Static | ObjectTOFlags_Sticky);
        objectTO.selected = 0;
        auto cellLinks = [&](Cell& cell, CellTO& cellTO) { writeCellLinksTO(data, to, cell, cellTO); };
        transferFields(ToTO{}, *object, objectTO, cellLinks);
    }

    __device__ __inline__ static void createEnergyTO(TOs const& to, Energy* particle)
    {
        auto index = kivoAtomicAdd64(to.numEnergies, 1);
        if (index >= to.capacities.energies) {
            printf("Insufficient particle memory for transfer objects.\n");
            __trap();
        }
        auto& energyTO = to.energies[index];
        energyTO.id = particle->id;
        energyTO.pos = {particle->pos.x, particle->pos.y};
        transferFields(ToTO{}, *particle, energyTO);
        energyTO.selected = 0;
    }

    __device__ __inline__ static void createSpawningPointTO(TOs const& to, SpawningPoint* point)
    {
        auto index = kivoAtomicAdd64(to.numSpawningPoints, 1);
        if (index >= to.capacities.spawningPoints) {
            printf("Insufficient spawning point memory for transfer objects.\n");
            __trap();
        }
        auto& pointTO = to.spawningPoints[index];
        pointTO.id = point->id;
        pointTO.pos = {point->pos.x, point->pos.y};
        transferFields(ToTO{}, *point, pointTO);
        pointTO.timestepsSinceSpawn = point->timestepsSinceSpawn;
        pointTO.selected = point->selected;
        pointTO.deviceSpawningPointIndex = VALUE_NOT_SET_UINT64;
        pointTO.genomesOffset = 0;
        auto numGenomes = static_cast<uint64_t>(point->numGenomes);
        if (numGenomes == 0) {
            return;
        }
        auto start = reserveHeap(to, 16 * numGenomes + 8, "Insufficient heap memory for transfer objects.\n");
        auto offset = (start + 7) / 8 * 8;
        pointTO.genomesOffset = offset;
        auto entries = reinterpret_cast<SpawningPointGenomeTO*>(to.heap + offset);
        for (uint64_t i = 0; i < numGenomes; ++i) {
            auto const& entry = point->genomes[i];
            entry.genome->tag = VALUE_NOT_SET_UINT64;
            entries[i] = {createGenomeTO(to, entry.genome), entry.lineageId, entry.generation};
        }
    }

    // Heap bytes and records a whole-world read needs for one cell's genome (nodes with their entries).
    __device__ __inline__ static void addGenomeSizes(Genome const* genome, ArraySizesForTOs& sizes)
    {
        sizes.genomes += 1;
        sizes.genes += genome->numGenes;
        for (int g = 0; g < genome->numGenes; ++g) {
            auto const& gene = genome->genes[g];
            sizes.nodes += gene.numNodes;
            for (int n = 0; n < gene.numNodes; ++n) {
                auto const& node = gene.nodes[n];
                if (node.cellType == CellType_Memory) {
                    sizes.heap += 32ull * node.cellTypeData.memory.numSignalEntries + 32;
                }
            }
        }
    }

private:
    // The first of count consecutive records; a block without room for them is not written.
    __device__ __inline__ static uint64_t reserveRecords(uint64_t* numRecords, int count, uint64_t capacity, char const* message)
    {
        auto index = kivoAtomicAdd64(numRecords, static_cast<uint64_t>(count));
        if (index + static_cast<uint64_t>(count) > capacity) {
            printf("%s", message);
            __trap();
        }
        return index;
    }

    __device__ __inline__ static uint64_t reserveHeap(TOs const& to, uint64_t size, char const* message)
    {
        auto offset = kivoAtomicAdd64(to.heapSize, size);
        if (offset + size > to.capacities.heap) {
            printf("%s", message);
            __trap();
        }
        return offset;
    }

    __device__ __inline__ static uint64_t copySignalEntries(TOs const& to, void const* entries, int numEntries)
    {
        if (numEntries == 0) {
            return 0;
        }
        auto size = 32ull * numEntries;
        auto offset = reserveHeap(to, size, "Insufficient heap memory for transfer objects.\n");
        memcpy(to.heap + offset, entries, size);
        return offset;
    }

    __device__ __inline__ static void writeGenomeTO(TOs const& to, Genome& genome, GenomeTO& genomeTO)
    {
        transferFields(ToTO{}, genome, genomeTO);
        genomeTO.deviceGenomeOffset = VALUE_NOT_SET_UINT64;
        genomeTO.geneArrayIndex = reserveRecords(to.numGenes, genome.numGenes, to.capacities.genes, "Insufficient gene memory for transfer objects.\n");
        for (int g = 0; g < genome.numGenes; ++g) {
            auto& gene = genome.genes[g];
            auto& geneTO = to.genes[genomeTO.geneArrayIndex + g];
            transferFields(ToTO{}, gene, geneTO);
            geneTO.nodeArrayIndex = reserveRecords(to.numNodes, gene.numNodes, to.capacities.nodes, "Insufficient node memory for transfer objects.\n");
            for (int n = 0; n < gene.numNodes; ++n) {
                auto& node = gene.nodes[n];
                auto& nodeTO = to.nodes[geneTO.nodeArrayIndex + n];
                transferFields(ToTO{}, node, nodeTO);
                if (node.cellType == CellType_Memory) {
                    auto const& memory = node.cellTypeData.memory;
                    nodeTO.cellTypeData.memory.signalEntriesOffset = copySignalEntries(to, memory.signalEntries, memory.numSignalEntries);
                }
            }
        }
    }

    __device__ __inline__ static uint64_t getSpawningPointId(SimulationData& data, uint32_t spawningPointIndex)
    {
        if (spawningPointIndex == SPAWNING_POINT_INDEX_NONE) {
            return VALUE_NOT_SET_UINT64;
        }
        if (spawningPointIndex == SPAWNING_POINT_INDEX_LOST || spawningPointIndex >= static_cast<uint32_t>(data.entities.spawningPoints.getNumEntries())) {
            return TO_SPAWNING_POINT_LOST;
        }
        return data.entities.spawningPoints.at(spawningPointIndex)->id;
    }

    // What a cell record holds beyond the cell's fields: the creature's record index, the signal entries and
    // the network on the block's heap, and the id of a seed's spawning point.
    __device__ __inline__ static void writeCellLinksTO(SimulationData& data, TOs const& to, Cell& cell, CellTO& cellTO)
    {
        cellTO.creatureIndex = cell.creature ? cell.creature->tag : VALUE_NOT_SET_UINT64;
        if (cell.cellType == CellType_Memory) {
            auto const& memory = cell.cellTypeData.memory;
            cellTO.cellTypeData.memory.signalEntriesOffset = copySignalEntries(to, memory.signalEntries, memory.numSignalEntries);
        }

        // A cell without network is read with a zeroed one, so that every cell record names a network.
        cellTO.neuralNetworkOffset = reserveHeap(to, sizeof(NeuralNetTO), "Insufficient heap memory for NeuralNetTO.\n");
        auto& networkTO = *reinterpret_cast<NeuralNetTO*>(to.heap + cellTO.neuralNetworkOffset);
        if (cell.neuralNetwork) {
            transferFields(ToTO{}, *cell.neuralNetwork, networkTO);
        } else {
            memset(&networkTO, 0, sizeof(NeuralNetTO));
        }

        if (cell.hasConstructor) {
            cellTO.constructor.spawningPointId = getSpawningPointId(data, cell.constructor.spawningPointIndex);
            cellTO.constructor.spawningPointIndex = VALUE_NOT_SET_UINT64;
        }
    }
};
