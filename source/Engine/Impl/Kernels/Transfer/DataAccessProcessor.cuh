#pragma once

#include <cstdint>
#include <cstring>

#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Entities/Entities.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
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
            creatureTO.ancestorId = creature->ancestorId;
            creatureTO.generation = creature->generation;
            creatureTO.numCells = creature->numCells;
            creatureTO.genomeIndex = creature->genome ? creature->genome->tag : VALUE_NOT_SET_UINT64;
            creatureTO.mutationState = creature->mutationState;
            creatureTO.lineageId = creature->lineageId;
            creatureTO.accumulatedMutations = creature->accumulatedMutations;
            creatureTO.accumulatedMutationsInLineage = creature->accumulatedMutationsInLineage;
            creatureTO.headUpdateId = creature->headUpdateId;
            creatureTO.nextConstructionId = creature->nextConstructionId;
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
        objectTO.id = object->id;
        objectTO.numConnections = object->numConnections;
        for (int i = 0; i < object->numConnections; ++i) {
            auto const& connection = object->connections[i];
            objectTO.connections[i] = {
                static_cast<uint64_t>(reinterpret_cast<uint8_t*>(connection.object) - heapBase), connection.distance, connection.angleFromPrevious};
        }
        objectTO.pos = {object->pos.x, object->pos.y};
        objectTO.vel = {object->vel.x, object->vel.y};
        objectTO.stiffness = object->stiffness;
        objectTO.color = object->color;
        objectTO.flags = object->flags & (ObjectTOFlags_Static | ObjectTOFlags_Sticky);
        objectTO.objectType = object->type;
        objectTO.selected = 0;
        auto const& typeData = object->typeData;
        switch (object->type) {
        case ObjectType_Solid:
            objectTO.typeData.solid.energy = typeData.solid.energy;
            break;
        case ObjectType_Fluid:
            objectTO.typeData.fluid = {typeData.fluid.energy, typeData.fluid.glow};
            break;
        case ObjectType_FreeCell:
            objectTO.typeData.freeCell = {typeData.freeCell.energy, typeData.freeCell.age};
            break;
        default:
            writeCellTO(data, to, typeData.cell, objectTO.typeData.cell);
            break;
        }
    }

    __device__ __inline__ static void createEnergyTO(TOs const& to, Energy const* particle)
    {
        auto index = kivoAtomicAdd64(to.numEnergies, 1);
        if (index >= to.capacities.energies) {
            printf("Insufficient particle memory for transfer objects.\n");
            __trap();
        }
        auto& energyTO = to.energies[index];
        energyTO.id = particle->id;
        energyTO.energy = particle->energy;
        energyTO.pos = {particle->pos.x, particle->pos.y};
        energyTO.vel = {particle->vel.x, particle->vel.y};
        energyTO.color = particle->color;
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
        pointTO.vel = {point->vel.x, point->vel.y};
        pointTO.color = point->color;
        pointTO.mode = point->mode;
        pointTO.separation = point->separation;
        pointTO.interval = point->interval;
        pointTO.numConcatenations = static_cast<uint32_t>(point->numConcatenations);
        pointTO.autoTriggerInterval = point->autoTriggerInterval;
        pointTO.restrictToColors = point->restrictToColors;
        pointTO.maxNumGenomes = point->maxNumGenomes;
        pointTO.numGenomes = static_cast<uint32_t>(point->numGenomes);
        pointTO.radius = point->radius;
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
    __device__ __inline__ static uint64_t reserveHeap(TOs const& to, uint64_t size, char const* message)
    {
        auto offset = kivoAtomicAdd64(to.heapSize, size);
        if (offset + size > to.capacities.heap) {
            printf("%s", message);
            __trap();
        }
        return offset;
    }

    __device__ __inline__ static void copyNeuralNetwork(NeuralNet const& network, NeuralNetTO& target)
    {
        static_assert(sizeof(network.weights) == sizeof(target.weights));
        memcpy(target.weights, network.weights, sizeof(target.weights));
        memcpy(target.biases, network.biases, sizeof(target.biases));
        memcpy(target.activationFunctions, network.activationFunctions, sizeof(target.activationFunctions));
        memcpy(target.connectionWeights, network.connectionWeights, sizeof(target.connectionWeights));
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

    __device__ __inline__ static void writeGenomeTO(TOs const& to, Genome const& genome, GenomeTO& genomeTO)
    {
        genomeTO.id = genome.id;
        memcpy(genomeTO.name, genome.name, sizeof(genomeTO.name));
        genomeTO.numGenes = genome.numGenes;
        genomeTO.frontAngle = genome.frontAngle;
        genomeTO.resistanceToInjection = genome.resistanceToInjection;
        genomeTO.applyMetaMutations = genome.applyMetaMutations;
        genomeTO.mutationRates = genome.mutationRates;
        genomeTO.deviceGenomeOffset = VALUE_NOT_SET_UINT64;
        genomeTO.geneArrayIndex = kivoAtomicAdd64(to.numGenes, static_cast<uint64_t>(genome.numGenes));
        for (int g = 0; g < genome.numGenes; ++g) {
            auto const& gene = genome.genes[g];
            auto& geneTO = to.genes[genomeTO.geneArrayIndex + g];
            memcpy(geneTO.name, gene.name, sizeof(geneTO.name));
            geneTO.shape = gene.shape;
            geneTO.stiffness = gene.stiffness;
            geneTO.connectionDistance = gene.connectionDistance;
            geneTO.homogeneousCellType = gene.homogeneousCellType;
            geneTO.numNodes = gene.numNodes;
            geneTO.nodeArrayIndex = kivoAtomicAdd64(to.numNodes, static_cast<uint64_t>(gene.numNodes));
            for (int n = 0; n < gene.numNodes; ++n) {
                writeNodeTO(to, gene.nodes[n], to.nodes[geneTO.nodeArrayIndex + n]);
            }
        }
    }

    __device__ __inline__ static void writeNodeTO(TOs const& to, Node const& node, NodeTO& nodeTO)
    {
        memset(&nodeTO, 0, sizeof(NodeTO));
        nodeTO.referenceAngle = node.referenceAngle;
        nodeTO.color = node.color;
        nodeTO.restartConstruction = node.restartConstruction;
        copyNeuralNetwork(node.neuralNetwork, nodeTO.neuralNetwork);
        nodeTO.cellType = node.cellType;
        writeNodeCellTypeTO(to, node, nodeTO.cellTypeData);
        nodeTO.hasConstructor = node.hasConstructor;
        if (node.hasConstructor) {
            auto const& constructor = node.constructor;
            nodeTO.constructor = {
                constructor.autoTriggerInterval,
                constructor.geneIndex,
                constructor.constructionAngle,
                constructor.provideEnergy,
                constructor.separation,
                constructor.numBranches,
                static_cast<uint32_t>(constructor.numConcatenations)};
        }
    }

    __device__ __inline__ static void writeNodeCellTypeTO(TOs const& to, Node const& node, NodeCellTypeTO& target)
    {
        auto const& source = node.cellTypeData;
        switch (node.cellType) {
        case CellType_Depot:
            target.depot.storageLimit = source.depot.storageLimit;
            break;
        case CellType_Sensor:
            writeSensorTO(source.sensor, target.sensor);
            break;
        case CellType_Generator: {
            auto const& generator = source.generator;
            target.generator = {
                generator.additive,
                generator.minValue,
                generator.maxValue,
                generator.timeOffset,
                generator.mode,
                static_cast<uint32_t>(generator.period)};
            break;
        }
        case CellType_Attacker:
            target.attacker = {source.attacker.mode, source.attacker.restrictToColors};
            break;
        case CellType_Injector:
            target.injector = {source.injector.geneIndex};
            break;
        case CellType_Muscle:
            target.muscle.mode = source.muscle.mode;
            memcpy(&target.muscle.modeData, &source.muscle.modeData, sizeof(MuscleGenomeModeTO));
            break;
        case CellType_Defender:
            target.defender = {source.defender.mode};
            break;
        case CellType_Reconnector:
            writeReconnectorTO(source.reconnector, target.reconnector);
            break;
        case CellType_Detonator:
            target.detonator = {static_cast<uint32_t>(source.detonator.countdown)};
            break;
        case CellType_Digestor:
            target.digestor = {source.digestor.rawEnergyConductivity};
            break;
        case CellType_Memory: {
            auto const& memory = source.memory;
            auto& memoryTO = target.memory;
            memoryTO.mode = memory.mode;
            switch (memory.mode) {
            case MemoryMode_SignalDelay:
                memoryTO.modeData.signalDelay = {memory.modeData.signalDelay.delay};
                break;
            case MemoryMode_SignalRecorder:
                memoryTO.modeData.signalRecorder = {memory.modeData.signalRecorder.readOnly, memory.modeData.signalRecorder.numWrittenSignalEntries};
                break;
            case MemoryMode_SignalStorage:
                memoryTO.modeData.signalStorage = {memory.modeData.signalStorage.readOnly};
                break;
            default:
                memoryTO.modeData.signalIntegrator = {memory.modeData.signalIntegrator.newSignalWeight};
                break;
            }
            memoryTO.numSignalEntries = memory.numSignalEntries;
            memoryTO.channelBitMask = memory.channelBitMask;
            memoryTO.signalEntriesOffset = copySignalEntries(to, memory.signalEntries, memory.numSignalEntries);
            break;
        }
        case CellType_Communicator:
            writeCommunicatorTO(source.communicator, target.communicator);
            break;
        default:
            break;
        }
    }

    // Fields the cell and node forms of a sensor share; the cell form adds its last match.
    template <typename Sensor, typename SensorTO>
    __device__ __inline__ static void writeSensorTO(Sensor const& sensor, SensorTO& sensorTO)
    {
        sensorTO.autoTrigger = sensor.autoTrigger;
        sensorTO.tagForAttackers = sensor.tagForAttackers;
        sensorTO.mode = sensor.mode;
        if (sensor.mode == SensorMode_DetectEnergy) {
            sensorTO.modeData.detectEnergy = {sensor.modeData.detectEnergy.minDensity};
        } else if (sensor.mode == SensorMode_DetectFreeCell) {
            sensorTO.modeData.detectFreeCell = {sensor.modeData.detectFreeCell.minDensity, sensor.modeData.detectFreeCell.restrictToColors};
        } else if (sensor.mode == SensorMode_DetectCreature) {
            auto const& creature = sensor.modeData.detectCreature;
            sensorTO.modeData.detectCreature = {creature.minNumCells, creature.maxNumCells, creature.restrictToColors, creature.restrictToLineage};
        }
        sensorTO.minRange = sensor.minRange;
        sensorTO.maxRange = sensor.maxRange;
    }

    __device__ __inline__ static void writeReconnectorTO(Reconnector const& reconnector, ReconnectorTO& target)
    {
        target.mode = reconnector.mode;
        if (reconnector.mode == ReconnectorMode_ReconnectFreeCell) {
            target.modeData.reconnectFreeCell = {reconnector.modeData.reconnectFreeCell.restrictToColors};
        } else if (reconnector.mode == ReconnectorMode_ReconnectCreature) {
            auto const& creature = reconnector.modeData.reconnectCreature;
            target.modeData.reconnectCreature = {
                static_cast<int32_t>(creature.minNumCells), static_cast<int32_t>(creature.maxNumCells), creature.restrictToColors, creature.restrictToLineage};
        }
    }

    __device__ __inline__ static void writeCommunicatorTO(Communicator const& communicator, CommunicatorTO& target)
    {
        target.mode = communicator.mode;
        if (communicator.mode == CommunicatorMode_Sender) {
            target.modeData.sender = {communicator.modeData.sender.range, communicator.modeData.sender.oneway};
        } else {
            target.modeData.receiver = {communicator.modeData.receiver.restrictToColors, communicator.modeData.receiver.restrictToLineage};
        }
    }

    __device__ __inline__ static uint64_t getSpawningPointId(SimulationData& data, uint32_t spawningPointIndex)
    {
        if (spawningPointIndex == SPAWNING_POINT_INDEX_NONE) {
            return VALUE_NOT_SET_UINT64;
        }
        if (spawningPointIndex == SPAWNING_POINT_INDEX_LOST
            || spawningPointIndex >= static_cast<uint32_t>(data.entities.spawningPoints.getNumEntries())) {
            return TO_SPAWNING_POINT_LOST;
        }
        return data.entities.spawningPoints.at(spawningPointIndex)->id;
    }

    __device__ __inline__ static void writeCellTO(SimulationData& data, TOs const& to, Cell const& cell, CellTO& cellTO)
    {
        cellTO.usableEnergy = cell.usableEnergy;
        cellTO.rawEnergy = cell.rawEnergy;
        cellTO.frontAngle = cell.frontAngle;
        cellTO.age = cell.age;
        cellTO.cellState = cell.cellState;
        cellTO.creatureIndex = cell.creature ? cell.creature->tag : VALUE_NOT_SET_UINT64;
        cellTO.nodeIndex = cell.nodeIndex;
        cellTO.geneIndex = cell.geneIndex;
        cellTO.constructionId = cell.constructionId;
        cellTO.concatenationIndex = cell.concatenationIndex;
        cellTO.branchIndex = cell.branchIndex;
        for (int i = 0; i < STANDARD_NEURONS_PER_CELL; ++i) {
            cellTO.signals[i] = cell.neuralActivity[i];
        }
        for (int i = 0; i < MEMORY_NEURONS_PER_CELL; ++i) {
            cellTO.memory[i] = cell.neuralActivity[STANDARD_NEURONS_PER_CELL + i];
        }
        cellTO.activationTime = cell.activationTime;
        cellTO.lastUpdate = cell.lastUpdate;
        cellTO.headUpdateId = cell.headUpdateId;
        cellTO.headCell = cell.headCell;
        cellTO.event = cell.event;
        cellTO.eventCounter = cell.eventCounter;
        cellTO.highlightIntensity = cell.highlightIntensity;
        cellTO.eventPos = {cell.eventPos.x, cell.eventPos.y};
        cellTO.cellType = cell.cellType;
        memset(&cellTO.cellTypeData, 0, sizeof(CellTypeTO));
        writeCellTypeTO(to, cell, cellTO.cellTypeData);

        // A cell without network is read with a zeroed one, so that every cell record names a network.
        cellTO.neuralNetworkOffset = reserveHeap(to, sizeof(NeuralNetTO), "Insufficient heap memory for NeuralNetTO.\n");
        auto& networkTO = *reinterpret_cast<NeuralNetTO*>(to.heap + cellTO.neuralNetworkOffset);
        if (cell.neuralNetwork) {
            copyNeuralNetwork(*cell.neuralNetwork, networkTO);
        } else {
            memset(&networkTO, 0, sizeof(NeuralNetTO));
        }

        cellTO.hasConstructor = cell.hasConstructor;
        if (cell.hasConstructor) {
            auto const& constructor = cell.constructor;
            auto& constructorTO = cellTO.constructor;
            constructorTO.autoTriggerInterval = constructor.autoTriggerInterval;
            constructorTO.constructionAngle = constructor.constructionAngle;
            constructorTO.provideEnergy = constructor.provideEnergy;
            constructorTO.reservedEnergy = constructor.reservedEnergy;
            constructorTO.separation = constructor.separation;
            constructorTO.numBranches = constructor.numBranches;
            constructorTO.numConcatenations = static_cast<uint32_t>(constructor.numConcatenations);
            constructorTO.spawningPointId = getSpawningPointId(data, constructor.spawningPointIndex);
            constructorTO.spawningPointIndex = VALUE_NOT_SET_UINT64;
            constructorTO.geneIndex = constructor.geneIndex;
            constructorTO.lastConstructedCellId = constructor.lastConstructedCellId;
            constructorTO.currentOffspring = constructor.currentOffspring;
        }
    }

    __device__ __inline__ static void writeCellTypeTO(TOs const& to, Cell const& cell, CellTypeTO& target)
    {
        auto const& source = cell.cellTypeData;
        switch (cell.cellType) {
        case CellType_Depot:
            target.depot = {source.depot.storageLimit, source.depot.storedUsableEnergy};
            break;
        case CellType_Sensor: {
            auto const& sensor = source.sensor;
            auto& sensorTO = target.sensor;
            writeSensorTO(sensor, sensorTO);
            sensorTO.hasLastMatch = sensor.lastMatch.present;
            sensorTO.lastMatch.creatureIdPart = sensor.lastMatch.creatureIdPart;
            sensorTO.lastMatch.pos = {sensor.lastMatch.pos.x, sensor.lastMatch.pos.y};
            break;
        }
        case CellType_Generator: {
            auto const& generator = source.generator;
            target.generator = {
                generator.additive,
                generator.minValue,
                generator.maxValue,
                generator.timeOffset,
                generator.mode,
                static_cast<uint32_t>(generator.period),
                generator.numPulses};
            break;
        }
        case CellType_Attacker:
            target.attacker = {source.attacker.mode, source.attacker.restrictToColors};
            break;
        case CellType_Injector:
            target.injector = {source.injector.geneIndex};
            break;
        case CellType_Muscle:
            writeMuscleTO(source.muscle, target.muscle);
            break;
        case CellType_Defender:
            target.defender = {source.defender.mode};
            break;
        case CellType_Reconnector:
            writeReconnectorTO(source.reconnector, target.reconnector);
            break;
        case CellType_Detonator:
            target.detonator = {source.detonator.state, static_cast<uint32_t>(source.detonator.countdown)};
            break;
        case CellType_Digestor:
            target.digestor = {source.digestor.rawEnergyConductivity};
            break;
        case CellType_Memory: {
            auto const& memory = source.memory;
            auto& memoryTO = target.memory;
            memoryTO.mode = memory.mode;
            auto const& data = memory.modeData;
            switch (memory.mode) {
            case MemoryMode_SignalDelay:
                memoryTO.modeData.signalDelay = {data.signalDelay.delay, data.signalDelay.numSignalEntriesInitialized, data.signalDelay.ringBufferIndex};
                break;
            case MemoryMode_SignalRecorder:
                memoryTO.modeData.signalRecorder = {
                    data.signalRecorder.readOnly,
                    data.signalRecorder.state,
                    data.signalRecorder.numWrittenSignalEntries,
                    data.signalRecorder.numReadSignalEntries};
                break;
            case MemoryMode_SignalStorage:
                memoryTO.modeData.signalStorage = {data.signalStorage.readOnly};
                break;
            default:
                memoryTO.modeData.signalIntegrator = {data.signalIntegrator.newSignalWeight};
                break;
            }
            memoryTO.numSignalEntries = memory.numSignalEntries;
            memoryTO.channelBitMask = memory.channelBitMask;
            memoryTO.signalEntriesOffset = copySignalEntries(to, memory.signalEntries, memory.numSignalEntries);
            break;
        }
        case CellType_Communicator:
            writeCommunicatorTO(source.communicator, target.communicator);
            break;
        default:
            break;
        }
    }

    __device__ __inline__ static void writeMuscleTO(Muscle const& muscle, MuscleTO& target)
    {
        target.mode = muscle.mode;
        auto const& data = muscle.modeData;
        switch (muscle.mode) {
        case MuscleMode_AutoBending:
            target.modeData.autoBending = {
                data.autoBending.maxAngleDeviation, data.autoBending.forwardBackwardRatio, data.autoBending.initialAngle, data.autoBending.forward};
            break;
        case MuscleMode_ManualBending:
            target.modeData.manualBending = {
                data.manualBending.maxAngleDeviation,
                data.manualBending.forwardBackwardRatio,
                data.manualBending.initialAngle,
                data.manualBending.lastAngleDelta};
            break;
        case MuscleMode_AngleBending:
            target.modeData.angleBending = {
                data.angleBending.maxAngleDeviation, data.angleBending.attractionRepulsionRatio, data.angleBending.initialAngle};
            break;
        case MuscleMode_AutoCrawling:
            target.modeData.autoCrawling = {
                data.autoCrawling.maxDistanceDeviation,
                data.autoCrawling.forwardBackwardRatio,
                data.autoCrawling.initialDistance,
                data.autoCrawling.lastActualDistance,
                data.autoCrawling.forward};
            break;
        case MuscleMode_ManualCrawling:
            target.modeData.manualCrawling = {
                data.manualCrawling.maxDistanceDeviation,
                data.manualCrawling.forwardBackwardRatio,
                data.manualCrawling.initialDistance,
                data.manualCrawling.lastActualDistance,
                data.manualCrawling.lastDistanceDelta};
            break;
        default:
            break;
        }
        target.lastMovementX = muscle.lastMovementX;
        target.lastMovementY = muscle.lastMovementY;
    }
};
