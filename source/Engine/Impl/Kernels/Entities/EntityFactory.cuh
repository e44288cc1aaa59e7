#pragma once

#include <cstdint>
#include <cstring>

#include "Data/Description/DescriptionConstants.h"
#include "Engine/Impl/Kernels/Construction/GeneGraphProcessor.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/CudaNumberGenerator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/VelocityBound.cuh"
#include "Engine/Impl/Kernels/Core/WorldGeometry.cuh"
#include "Engine/Impl/Kernels/Transfer/TOFields.cuh"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"
#include "Entities.cuh"

// What the constructor determines for a cell that it builds from a genome node.
struct CellConstructionValues
{
    float2 pos;
    float2 vel;
    float energy;
    float reservedEnergy;
    Creature* offspring;
    uint16_t nodeIndex;
    uint16_t geneIndex;
    uint16_t constructionId;
    uint8_t branchIndex;
    uint32_t concatenationIndex;
    uint32_t activationTime;
    uint8_t lastUpdate;
};

// The one place where device entities are created. Slots, heap memory and ids are reserved with single
// atomic operations and every thread writes only what it reserved, so all operations may run in many
// threads at once. Kernels that create many entities keep one factory per block in shared memory,
// initialised by thread 0 before a barrier.
//
// What a time step creates may find the heap or an array full: those operations return null and the caller
// leaves the entity out (the host grows the memory before the next step). An entity takes its slot only once
// all its heap memory is there, so a refusal leaves no half-made entity in an array; heap memory reserved
// before a refusal is unreferenced and goes at the next compaction. Creation from transfer objects runs after
// the host made room and cannot fail.
class EntityFactory
{
public:
    // Keeps copies of the pointer records, not the address of the kernel's argument: on this backend each
    // thread holds its own copy of the arguments, and the one of thread 0 may be gone while others still run.
    __device__ __inline__ void init(SimulationData const& data)
    {
        _geometry = data.worldGeometry;
        _entities = data.entities;
        _numberGen = data.numberGen1;
    }

    // From transfer objects

    __device__ __inline__ Genome* createGenomeFromTO(TOs const& to, uint64_t genomeIndex)
    {
        auto& genomeTO = to.genomes[genomeIndex];
        auto genome = _entities.heap.getTypedSubArray<Genome>(1);
        transferFields(FromTO{}, *genome, genomeTO);
        genome->tag = 0;
        genome->genes = createEmptyGenes(genomeTO.numGenes);
        for (int g = 0; g < genome->numGenes; ++g) {
            auto& geneTO = to.genes[genomeTO.geneArrayIndex + g];
            auto& gene = genome->genes[g];
            transferFields(FromTO{}, gene, geneTO);
            gene.transitiveNumCells = 0;
            gene.nodes = createEmptyNodes(geneTO.numNodes);
            for (int n = 0; n < gene.numNodes; ++n) {
                setNodeFromTO(to, to.nodes[geneTO.nodeArrayIndex + n], gene.nodes[n]);
            }
        }
        GeneGraphProcessor::updateTransitiveNumCells(_entities.heap, genome);
        return genome;
    }

    __device__ __inline__ Creature* createCreatureFromTO(TOs const& to, uint64_t creatureIndex)
    {
        auto& creatureTO = to.creatures[creatureIndex];
        auto creature = _entities.heap.getTypedSubArray<Creature>(1);
        creatureTO.deviceCreatureOffset = getHeapOffset(creature);
        creature->id = creatureTO.id;
        creature->tag = 0;
        changeCreatureFromTO(creatureTO, creature);
        creature->genome = _entities.heap.atType<Genome>(to.genomes[creatureTO.genomeIndex].deviceGenomeOffset);
        creature->updateGenomeColorBitset();
        return creature;
    }

    __device__ __inline__ SpawningPoint* createSpawningPointFromTO(TOs const& to, uint64_t recordIndex, bool selected)
    {
        auto& pointTO = to.spawningPoints[recordIndex];
        auto& slot = _entities.spawningPoints.getNewElement();
        auto point = _entities.heap.getTypedSubArray<SpawningPoint>(1);
        slot = point;
        pointTO.deviceSpawningPointIndex = &slot - _entities.spawningPoints.getArray();
        point->id = pointTO.id;
        point->selected = 0;
        point->timestepsSinceSpawn = pointTO.timestepsSinceSpawn;
        point->newIndex = 0;
        changeSpawningPointFromTO(to, pointTO, point);
        if (selected) {
            point->selected = 1;
        }
        return point;
    }

    __device__ __inline__ Energy* createParticleFromTO(EnergyTO const& energyTO, bool selected)
    {
        auto& slot = _entities.energies.getNewElement();
        auto particle = _entities.heap.getTypedSubArray<Energy>(1);
        slot = particle;
        particle->id = energyTO.id;
        particle->pos = _geometry.getCorrectedPosition({energyTO.pos.x, energyTO.pos.y});
        transferFields(FromTO{}, *particle, const_cast<EnergyTO&>(energyTO));
        particle->lastAbsorber = nullptr;
        particle->lock = 0;
        particle->selected = selected ? 1 : 0;
        return particle;
    }

    // The object is placed at objectAddress, which the caller computes as the object area plus
    // recordIndex record sizes; connections to record j point into the same area.
    __device__ __inline__ Object* createObjectFromTO(TOs const& to, uint64_t recordIndex, Object* objectAddress)
    {
        auto const& objectTO = to.objects[recordIndex];
        auto object = objectAddress;
        _entities.objects.getNewElement() = object;
        object->flags = 0;
        object->tag = 0;
        object->scratch = 0;
        if (objectTO.objectType == ObjectType_Cell) {
            object->typeData.cell.constructor.spawningPointIndex = SPAWNING_POINT_INDEX_NONE;
        }
        if (objectTO.objectType == ObjectType_FreeCell) {
            object->typeData.freeCell.event = CellEvent_None;
            object->typeData.freeCell.eventCounter = 0;
            object->typeData.freeCell.eventPos = {0, 0};
        }
        changeObjectFromTO(to, objectTO, object);
        object->id = objectTO.id;
        object->lock = 0;
        object->selected = 0;
        object->numConnections = objectTO.numConnections;
        if (objectTO.objectType == ObjectType_Cell) {
            auto creatureIndex = objectTO.typeData.cell.creatureIndex;
            object->typeData.cell.creature = _entities.heap.atType<Creature>(to.creatures[creatureIndex].deviceCreatureOffset);
        }
        object->density = 1.0f;
        auto objectArea = objectAddress - recordIndex;
        for (int i = 0; i < objectTO.numConnections; ++i) {
            auto const& connectionTO = objectTO.connections[i];
            object->connections[i] = {objectArea + connectionTO.objectIndex, connectionTO.distance, connectionTO.angleFromPrevious};
        }
        return object;
    }

    // Changes from transfer objects

    __device__ __inline__ void changeObjectFromTO(TOs const& to, ObjectTO const& objectTO, Object* object)
    {
        object->pos = _geometry.getCorrectedPosition({objectTO.pos.x, objectTO.pos.y});
        object->setStatic(objectTO.isStatic());
        object->setSticky(objectTO.isSticky());
        auto cellLinks = [&](Cell& cell, CellTO const& cellTO) { setCellLinksFromTO(to, objectTO, cellTO, cell); };
        transferFields(FromTO{}, *object, const_cast<ObjectTO&>(objectTO), cellLinks);
    }

    __device__ __inline__ void changeCreatureFromTO(CreatureTO const& creatureTO, Creature* creature)
    {
        transferFields(FromTO{}, *creature, const_cast<CreatureTO&>(creatureTO));
        creature->offspringUnconfirmed = 0;
        creature->inflowClaimCellId = VALUE_NOT_SET_UINT64;
        creature->initDetectedBy();
    }

    // Position is taken as given, without wrapping.
    __device__ __inline__ void changeEnergyFromTO(EnergyTO const& energyTO, Energy* particle)
    {
        particle->pos = {energyTO.pos.x, energyTO.pos.y};
        transferFields(FromTO{}, *particle, const_cast<EnergyTO&>(energyTO));
    }

    __device__ __inline__ void changeSpawningPointFromTO(TOs const& to, SpawningPointTO const& pointTO, SpawningPoint* point)
    {
        point->pos = _geometry.getCorrectedPosition({pointTO.pos.x, pointTO.pos.y});
        transferFields(FromTO{}, *point, const_cast<SpawningPointTO&>(pointTO));
        point->genomeCapacity = pointTO.numGenomes;
        point->genomes = _entities.heap.getTypedSubArray<SpawningPointGenome>(pointTO.numGenomes);
        auto genomeTOs = reinterpret_cast<SpawningPointGenomeTO const*>(to.heap + pointTO.genomesOffset);
        for (uint32_t i = 0; i < pointTO.numGenomes; ++i) {
            auto const& genomeTO = genomeTOs[i];
            point->genomes[i] = {_entities.heap.atType<Genome>(to.genomes[genomeTO.genomeIndex].deviceGenomeOffset), genomeTO.lineageId, genomeTO.generation};
        }
        point->uptakeKey = 0;
        point->seedPresent = 0;
    }

    // Allocates size bytes of the world heap, copies the source bytes there and stores the address.
    template <typename T>
    __device__ __inline__ void copyDataToHeap(void const* source, uint64_t size, T*& target)
    {
        target = reinterpret_cast<T*>(_entities.heap.getRawSubArray(size));
        if (size != 0) {
            memcpy(target, source, size);
        }
    }

    // The same within a time step: false when the heap is full.
    template <typename T>
    __device__ __inline__ bool tryCopyDataToHeap(void const* source, uint64_t size, T*& target)
    {
        target = reinterpret_cast<T*>(_entities.heap.tryGetRawSubArray(size));
        if (size == 0) {
            return true;
        }
        if (!target) {
            return false;
        }
        memcpy(target, source, size);
        return true;
    }

    // The constructor's spawning-point index for a cell record, given the cell's current index.
    __device__ __inline__ uint32_t getSpawningPointIndex(TOs const& to, ObjectTO const& objectTO, uint32_t currentIndex)
    {
        auto const& constructorTO = objectTO.typeData.cell.constructor;
        if (constructorTO.spawningPointId == TO_VALUE_NOT_SET) {
            return SPAWNING_POINT_INDEX_NONE;
        }
        if (constructorTO.spawningPointIndex != TO_VALUE_NOT_SET) {
            auto deviceIndex = to.spawningPoints[constructorTO.spawningPointIndex].deviceSpawningPointIndex;
            if (deviceIndex != TO_VALUE_NOT_SET) {
                return static_cast<uint32_t>(deviceIndex);
            }
        }
        if (currentIndex < static_cast<uint32_t>(_entities.spawningPoints.getNumEntries())) {
            auto point = _entities.spawningPoints.at(currentIndex);
            if (point && point->id == constructorTO.spawningPointId) {
                return currentIndex;
            }
        }
        return SPAWNING_POINT_INDEX_LOST;
    }

    // Copies

    // The clone shares nothing with the original; null when the heap is full.
    __device__ __inline__ Genome* cloneGenome(Genome const* original)
    {
        auto genome = createEmptyGenome();
        if (!genome) {
            return nullptr;
        }
        auto id = genome->id;
        *genome = *original;
        genome->id = id;
        genome->genes = _entities.heap.tryGetTypedSubArray<Gene>(original->numGenes);
        if (original->numGenes > 0 && !genome->genes) {
            return nullptr;
        }
        for (int g = 0; g < original->numGenes; ++g) {
            auto const& originalGene = original->genes[g];
            auto& gene = genome->genes[g];
            gene = originalGene;
            gene.nodes = _entities.heap.tryGetTypedSubArray<Node>(originalGene.numNodes);
            if (originalGene.numNodes > 0 && !gene.nodes) {
                return nullptr;
            }
            for (int n = 0; n < originalGene.numNodes; ++n) {
                auto& node = gene.nodes[n];
                node = originalGene.nodes[n];
                if (node.cellType == CellType_Memory) {
                    auto& memory = node.cellTypeData.memory;
                    if (!tryCopyDataToHeap(memory.signalEntries, memory.numSignalEntries * sizeof(SignalEntryGenome), memory.signalEntries)) {
                        return nullptr;
                    }
                }
            }
        }
        return genome;
    }

    // Shares the original's genome; the caller adjusts numCells, lineage, mutations and head fields. Null when
    // the heap is full.
    __device__ __inline__ Creature* cloneCreature(Creature const* original)
    {
        auto creature = createEmptyCreature();
        if (!creature) {
            return nullptr;
        }
        auto id = creature->id;
        *creature = *original;
        creature->id = id;
        creature->ancestorId = original->id;
        creature->generation = CudaMath::addUpTo(original->generation, 1, MAX_DESCRIBED_COUNT);
        creature->mutationState = MutationState_NotMutated;
        creature->offspringUnconfirmed = 0;
        creature->inflowClaimCellId = VALUE_NOT_SET_UINT64;
        creature->initDetectedBy();
        return creature;
    }

    // New entities, null when the heap or the array is full

    __device__ __inline__ Energy* createEnergy(float2 const& pos, float2 const& vel, float energy, uint8_t color)
    {
        auto particle = _entities.heap.tryGetTypedSubArray<Energy>(1);
        if (!particle) {
            return nullptr;
        }
        auto slot = _entities.energies.tryGetNewElement();
        if (!slot) {
            return nullptr;
        }
        *slot = particle;
        particle->id = _numberGen.createEntityId();
        particle->selected = 0;
        particle->lock = 0;
        particle->pos = pos;
        particle->vel = boundVelocity(vel);
        particle->energy = energy;
        particle->color = color;
        particle->lastAbsorber = nullptr;
        return particle;
    }

    // The caller sets the colour.
    __device__ __inline__ Object* createFreeCell(float energy, float2 const& pos, float2 const& vel)
    {
        auto object = tryCreateObject();
        if (!object) {
            return nullptr;
        }
        object->pos = pos;
        object->vel = boundVelocity(vel);
        object->stiffness = _numberGen.random();
        object->type = ObjectType_FreeCell;
        auto& freeCell = object->typeData.freeCell;
        freeCell.energy = energy;
        freeCell.age = 0;
        freeCell.event = CellEvent_None;
        freeCell.eventCounter = 0;
        freeCell.eventPos = {0, 0};
        return tryAddObject(object);
    }

    __device__ __inline__ Object*
    createSpawnedSeed(SpawningPoint* point, uint32_t pointIndex, Genome* genome, uint32_t lineageId, uint32_t generation, uint32_t color)
    {
        auto creature = createEmptyCreature();
        auto object = tryCreateObject();
        auto network = _entities.heap.tryGetTypedSubArray<NeuralNet>(1);
        if (!creature || !object || !network) {
            return nullptr;
        }
        creature->ancestorId = VALUE_NOT_SET_UINT64;
        creature->generation = generation;
        creature->numCells = 1;
        creature->genome = genome;
        creature->updateGenomeColorBitset();
        creature->mutationState = MutationState_Mutated;
        creature->lineageId = lineageId;
        creature->accumulatedMutations = 0;
        creature->accumulatedMutationsInLineage = 0;
        creature->headUpdateId = 0;
        creature->nextConstructionId = 0;
        creature->offspringUnconfirmed = 0;
        creature->inflowClaimCellId = VALUE_NOT_SET_UINT64;
        creature->tag = VALUE_NOT_SET_UINT64;

        object->pos = point->pos;
        object->vel = boundVelocity(point->vel);
        object->stiffness = 1.0f;
        object->color = static_cast<uint8_t>(color % 10);
        object->setStatic(true);
        object->type = ObjectType_Cell;

        auto& cell = object->typeData.cell;
        initNewCell(cell, creature);
        cell.usableEnergy = 0;
        cell.concatenationIndex = 0;
        cell.nodeIndex = 0;
        cell.geneIndex = 0;
        cell.constructionId = 0;
        cell.branchIndex = 0;
        cell.cellState = CellState_Ready;
        cell.activationTime = 0;
        cell.lastUpdate = 0;
        cell.headCell = true;

        for (auto& weight : network->weights) {
            weight.raw = 0;
        }
        for (int i = 0; i < NEURAL_NET_OUTPUTS; ++i) {
            network->biases[i] = 0;
            network->activationFunctions[i] = ActivationFunction_Identity;
        }
        for (auto& weight : network->connectionWeights) {
            weight = 0;
        }
        cell.neuralNetwork = network;
        cell.initRenderingData();
        cell.cellType = CellType_Base;

        cell.hasConstructor = true;
        auto& constructor = cell.constructor;
        constructor.autoTriggerInterval = point->autoTriggerInterval;
        constructor.constructionAngle = 0;
        constructor.provideEnergy = ProvideEnergy_TransitiveCells;
        constructor.reservedEnergy = 0;
        constructor.separation = point->separation;
        constructor.numBranches = 1;
        constructor.numConcatenations = point->numConcatenations;
        constructor.spawningPointIndex = pointIndex;
        constructor.geneIndex = 0;
        constructor.lastConstructedCellId = VALUE_NOT_SET_UINT64;
        constructor.currentOffspring = 0;
        constructor.offspringCreature = nullptr;
        constructor.needsExternalEnergy = false;
        constructor.readyToConstruct = false;
        return tryAddObject(object);
    }

    __device__ __inline__ Object* createCellFromNode(Node const& node, Gene const& gene, CellConstructionValues const& values)
    {
        auto object = tryCreateObject();
        auto network = _entities.heap.tryGetTypedSubArray<NeuralNet>(1);
        if (!object || !network) {
            return nullptr;
        }
        object->pos = values.pos;
        object->vel = boundVelocity(values.vel);
        object->stiffness = gene.stiffness;
        object->color = static_cast<uint8_t>(node.color);
        object->type = ObjectType_Cell;

        auto& cell = object->typeData.cell;
        initNewCell(cell, values.offspring);
        cell.usableEnergy = values.energy;
        cell.cellState = CellState_UnderConstruction;
        cell.nodeIndex = values.nodeIndex;
        cell.geneIndex = values.geneIndex;
        cell.constructionId = values.constructionId;
        cell.branchIndex = values.branchIndex;
        cell.concatenationIndex = values.concatenationIndex;
        cell.headCell = false;
        cell.activationTime = values.activationTime;
        cell.lastUpdate = values.lastUpdate;

        *network = node.neuralNetwork;
        cell.neuralNetwork = network;
        cell.initRenderingData();

        cell.cellType = node.cellType;
        if (!trySetCellTypePropertiesFromNode(node, cell)) {
            return nullptr;
        }

        cell.hasConstructor = node.hasConstructor;
        if (node.hasConstructor) {
            auto const& constructorGenome = node.constructor;
            auto& constructor = cell.constructor;
            constructor.autoTriggerInterval = constructorGenome.autoTriggerInterval;
            constructor.constructionAngle = constructorGenome.constructionAngle;
            constructor.provideEnergy = constructorGenome.provideEnergy;
            constructor.reservedEnergy = values.reservedEnergy;
            constructor.separation = constructorGenome.separation;
            constructor.numBranches = constructorGenome.numBranches;
            constructor.numConcatenations = constructorGenome.numConcatenations;
            constructor.spawningPointIndex = SPAWNING_POINT_INDEX_NONE;
            constructor.geneIndex = constructorGenome.geneIndex;
            constructor.lastConstructedCellId = VALUE_NOT_SET_UINT64;
            constructor.currentOffspring = 0;
            constructor.offspringCreature = nullptr;
            constructor.needsExternalEnergy = false;
            constructor.readyToConstruct = false;
        }
        return tryAddObject(object);
    }

    // Building blocks

    __device__ __inline__ Genome* createEmptyGenome()
    {
        auto genome = _entities.heap.tryGetTypedSubArray<Genome>(1);
        if (!genome) {
            return nullptr;
        }
        genome->id = _numberGen.createEntityId();
        genome->numGenes = 0;
        genome->genes = nullptr;
        genome->tag = 0;
        return genome;
    }

    __device__ __inline__ Gene* createEmptyGenes(int numGenes) { return _entities.heap.getTypedSubArray<Gene>(numGenes); }
    __device__ __inline__ Node* createEmptyNodes(int numNodes) { return _entities.heap.getTypedSubArray<Node>(numNodes); }

    __device__ __inline__ Creature* createEmptyCreature()
    {
        auto creature = _entities.heap.tryGetTypedSubArray<Creature>(1);
        if (!creature) {
            return nullptr;
        }
        creature->id = _numberGen.createEntityId();
        creature->initDetectedBy();
        return creature;
    }

private:
    __device__ __inline__ uint64_t getHeapOffset(void const* address)
    {
        return static_cast<uint64_t>(reinterpret_cast<uint8_t const*>(address) - _entities.heap.getBase());
    }

    // A new object record with a new id and every general field at its initial value, not yet in a slot.
    __device__ __inline__ Object* tryCreateObject()
    {
        auto object = _entities.heap.tryGetTypedSubArray<Object>(1);
        if (!object) {
            return nullptr;
        }
        object->id = _numberGen.createEntityId();
        object->density = 1.0f;
        object->numConnections = 0;
        object->color = 0;
        object->selected = 0;
        object->flags = 0;
        object->tag = 0;
        object->scratch = 0;
        object->lock = 0;
        return object;
    }

    // The finished object in a new slot; null when the array is full.
    __device__ __inline__ Object* tryAddObject(Object* object)
    {
        auto slot = _entities.objects.tryGetNewElement();
        if (!slot) {
            return nullptr;
        }
        *slot = object;
        return object;
    }

    // The cell fields that every new cell starts with.
    __device__ __inline__ void initNewCell(Cell& cell, Creature* creature)
    {
        cell.creature = creature;
        cell.rawEnergy = 0;
        cell.frontAngle = VALUE_NOT_SET_FLOAT;
        cell.age = 0;
        cell.headUpdateId = 0;
        for (int i = 0; i < NEURONS_PER_CELL; ++i) {
            cell.neuralActivity[i] = 0;
            cell.nextNeuralActivity[i] = 0;
        }
        cell.event = CellEvent_None;
        cell.eventCounter = 0;
        cell.eventPos = {0, 0};
        cell.highlightIntensity = 0;
    }

    // What a cell takes from its record beyond the cell's fields: rendering data computed from them, the network
    // and the signal entries on the world heap, the spawning point of a seed and a constructor's initial state.
    __device__ __inline__ void setCellLinksFromTO(TOs const& to, ObjectTO const& objectTO, CellTO const& cellTO, Cell& cell)
    {
        cell.initRenderingData();

        auto network = _entities.heap.getTypedSubArray<NeuralNet>(1);
        transferFields(FromTO{}, *network, *reinterpret_cast<NeuralNetTO*>(to.heap + cellTO.neuralNetworkOffset));
        cell.neuralNetwork = network;

        if (cellTO.cellType == CellType_Memory) {
            auto const& memoryTO = cellTO.cellTypeData.memory;
            auto& memory = cell.cellTypeData.memory;
            copyDataToHeap(to.heap + memoryTO.signalEntriesOffset, memoryTO.numSignalEntries * sizeof(SignalEntry), memory.signalEntries);
        }

        if (cell.hasConstructor) {
            auto& constructor = cell.constructor;
            constructor.spawningPointIndex = getSpawningPointIndex(to, objectTO, constructor.spawningPointIndex);
            constructor.offspringCreature = nullptr;
            constructor.needsExternalEnergy = false;
            constructor.readyToConstruct = false;
        }
    }

    __device__ __inline__ void setNodeFromTO(TOs const& to, NodeTO& nodeTO, Node& node)
    {
        transferFields(FromTO{}, node, nodeTO);
        if (nodeTO.cellType == CellType_Memory) {
            auto const& memoryTO = nodeTO.cellTypeData.memory;
            auto& memory = node.cellTypeData.memory;
            copyDataToHeap(to.heap + memoryTO.signalEntriesOffset, memoryTO.numSignalEntries * sizeof(SignalEntryGenome), memory.signalEntries);
        }
    }

    // The node's properties of its cell type, with the initial values of what only a living cell has; false
    // when the heap has no room for a memory's entries.
    __device__ __inline__ bool trySetCellTypePropertiesFromNode(Node const& node, Cell& cell)
    {
        auto const& source = node.cellTypeData;
        auto& target = cell.cellTypeData;
        switch (node.cellType) {
        case CellType_Depot:
            target.depot = {source.depot.storageLimit, 0};
            break;
        case CellType_Sensor: {
            auto& sensor = target.sensor;
            sensor.mode = source.sensor.mode;
            sensor.modeData.detectFreeCell = source.sensor.modeData.detectFreeCell;
            if (sensor.mode == SensorMode_DetectCreature) {
                auto const& creatureMode = source.sensor.modeData.detectCreature;
                sensor.modeData.detectCreature = {
                    static_cast<uint16_t>(min(max(creatureMode.minNumCells, 0), 65535)),
                    static_cast<uint16_t>(min(max(creatureMode.maxNumCells, 0), 65535)),
                    creatureMode.restrictToColors,
                    static_cast<uint8_t>(creatureMode.restrictToLineage)};
            }
            sensor.minRange = source.sensor.minRange;
            sensor.maxRange = source.sensor.maxRange;
            sensor.lastMatch.present = false;
            sensor.autoTrigger = source.sensor.autoTrigger;
            sensor.tagForAttackers = source.sensor.tagForAttackers;
            break;
        }
        case CellType_Generator: {
            auto const& generator = source.generator;
            target.generator = {generator.additive, generator.minValue, generator.maxValue, generator.timeOffset, generator.mode, generator.period, 0};
            break;
        }
        case CellType_Attacker:
            target.attacker = source.attacker;
            break;
        case CellType_Injector:
            target.injector = source.injector;
            break;
        case CellType_Muscle:
            setMuscleFromNode(source.muscle, target.muscle);
            break;
        case CellType_Defender:
            target.defender = source.defender;
            break;
        case CellType_Reconnector:
            target.reconnector = source.reconnector;
            break;
        case CellType_Detonator:
            target.detonator = {DetonatorState_Ready, source.detonator.countdown};
            break;
        case CellType_Digestor:
            target.digestor = source.digestor;
            break;
        case CellType_Memory:
            return trySetMemoryFromNode(source.memory, target.memory);
        case CellType_Communicator:
            target.communicator = source.communicator;
            break;
        default:
            break;
        }
        return true;
    }

    __device__ __inline__ void setMuscleFromNode(MuscleGenome const& source, Muscle& muscle)
    {
        muscle.mode = source.mode;
        muscle.lastMovementX = 0;
        muscle.lastMovementY = 0;
        auto const& data = source.modeData;
        switch (source.mode) {
        case MuscleMode_AutoBending:
            muscle.modeData.autoBending = {data.autoBending.maxAngleDeviation, data.autoBending.forwardBackwardRatio, VALUE_NOT_SET_FLOAT, true};
            break;
        case MuscleMode_ManualBending:
            muscle.modeData.manualBending = {data.manualBending.maxAngleDeviation, data.manualBending.forwardBackwardRatio, VALUE_NOT_SET_FLOAT, 0};
            break;
        case MuscleMode_AngleBending:
            muscle.modeData.angleBending = {data.angleBending.maxAngleDeviation, data.angleBending.attractionRepulsionRatio, VALUE_NOT_SET_FLOAT};
            break;
        case MuscleMode_AutoCrawling:
            muscle.modeData.autoCrawling = {data.autoCrawling.maxDistanceDeviation, data.autoCrawling.forwardBackwardRatio, VALUE_NOT_SET_FLOAT, 0, true};
            break;
        case MuscleMode_ManualCrawling:
            muscle.modeData.manualCrawling = {data.manualCrawling.maxDistanceDeviation, data.manualCrawling.forwardBackwardRatio, VALUE_NOT_SET_FLOAT, 0, 0};
            break;
        default:
            break;
        }
    }

    __device__ __inline__ bool trySetMemoryFromNode(MemoryGenome const& source, Memory& memory)
    {
        memory.mode = source.mode;
        auto const& data = source.modeData;
        switch (source.mode) {
        case MemoryMode_SignalDelay:
            memory.modeData.signalDelay = {data.signalDelay.delay, 0, 0};
            break;
        case MemoryMode_SignalRecorder:
            memory.modeData.signalRecorder = {data.signalRecorder.readOnly, 0, data.signalRecorder.numWrittenSignalEntries, 0};
            break;
        case MemoryMode_SignalStorage:
            memory.modeData.signalStorage = data.signalStorage;
            break;
        default:
            memory.modeData.signalIntegrator = data.signalIntegrator;
            break;
        }
        memory.numSignalEntries = source.numSignalEntries;
        memory.channelBitMask = source.channelBitMask;
        static_assert(sizeof(SignalEntry) == sizeof(SignalEntryGenome));
        return tryCopyDataToHeap(source.signalEntries, source.numSignalEntries * sizeof(SignalEntry), memory.signalEntries);
    }

    WorldGeometry _geometry;
    Entities _entities;
    CudaNumberGenerator _numberGen;
};
