#pragma once

#include <cstdint>

#include "ConstructorHelper.cuh"
#include "CudaShapeGenerator.cuh"
#include "Data/Description/DescriptionConstants.h"
#include "Engine/Impl/Kernels/CellTypes/MuscleProcessor.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "MutationProcessor.cuh"

// The maths of the construction (lengths in world units; angles in degrees, clockwise from straight up, so that
// the direction alpha is u(alpha) = (sin alpha, -cos alpha); E_n = the parameter normalCellEnergy of the constructor's colour):
//   trigger:  with autoTriggerInterval I = 0 when |signal channel 0| >= 0.1, else when (t + creature id) mod max(I, 6) < 6
//             for the time step t: 6 steps are the cell-function period that the neurons use too, and the id spreads the
//             creatures' phases (the preview world leaves it out, so that its creatures build together).
//   progress: no counters; the next node, concatenation and branch are those of the cell built last plus one node,
//             carried over at numNodes and numConcatenations.
//   energy:   a new cell costs E = E_n + R and keeps E_n as usable energy and R as reserve. R = 0 unless the constructor
//             supplies TransitiveCells and the new cell carries a constructor of a gene g other than 0: then R = E_n min(10^6,
//             N b c), N = transitiveNumCells of g if that constructor supplies TransitiveCells too, else numNodes of g, b = its
//             branches (1 with separation), c = its concatenations if finite, else 1; 10^6 bounds the reserve of endless genes.
//             Paid from reservedEnergy first, then from usableEnergy, and only while A = max(0, usable - E_n) + reserved >= E,
//             so the constructor keeps E_n; below that, where inflow is allowed, it requests external energy once
//             A >= E externalEnergyInflowThresholdFactor. With provideEnergy Free the cell costs nothing. A seed that dies
//             after its offspring first waits for A >= 1.001 E_n min(10^6, transitiveNumCells of gene 0 times c): the whole
//             creature and a margin of a thousandth.
//   position: a branch starts at p + d u(alpha), d = 0.5, or 1.65 h (h = the parameter smoothingLength) for a separating
//             offspring of one cell, which gets no connection; alpha = the direction of connection 0 + the start of the
//             largest gap + clamp(gap / 2 + deviation, 30, gap - 30), the deviation (constructionAngle on branch 0, else 0)
//             moving on into the next gaps; the 30 degrees keep the new connection off the gap's borders. A branch is refused
//             when p -> p_new crosses a connection of the objects within constructorConnectionDistance of p_new. A later cell
//             goes to (p + p_last) / 2, between the constructor and the last cell.
//   distances and angles: L = the gene's connectionDistance. The new cell's connections to the constructor (rest length
//             min(1, L)) and to the last cell (L) split its 360 degrees into a + 180 and 180 - a, where a = the node's
//             referenceAngle at the ends of a section, else the shape generator's angle; the generator names up to 3 more
//             cells of the same construction, searched within 5 of p_new, that are joined at its angles and L. After an
//             offspring the preview constructor moves by 66 in y.
// The bare numbers (0.1, 0.5, 1.65, 5, 30, 66) are fixed by the model; every other quantity is a parameter or a gene field.

// Everything the construction of one cell needs, derived from the constructor and its last built cell.
struct ConstructionData
{
    Creature* offspring;
    Gene* gene;
    Node* node;
    bool separation;
    uint16_t nodeIndex;
    uint32_t concatenationIndex;
    uint8_t branchIndex;
    bool isFirstNodeOfSection;
    bool isFirstNodeOfFirstConcatenation;
    bool isLastNodeOfSection;
    bool isLastNode;
    bool isLastNodeOfLastConcatenation;
    Object* lastConstructedCell;
    float angle;
    int32_t numRequiredAdditionalConnections;
    int32_t requiredNodeIds[3];  // node indices within the gene, -1 = none
    float angleOnNewCell[3];
    float angleOnReferencedCell[3];
    float energy;
    float reservedEnergyToProvide;
};

// Constructor cells build their creature (or an offspring) cell by cell from a gene. The mutate kernel
// decides per constructor whether it builds in this step and lets the genome mutate before the first cell
// of an offspring; the construct kernel then builds one cell per ready constructor.
class ConstructorProcessor
{
public:
    static constexpr int MutateBlockSize = 16;
    static constexpr float TriggerThreshold = 0.1f;
    static constexpr uint32_t CellFunctionPeriod = 6;
    static constexpr int ConstructionSignalChannel = 4;
    static constexpr float NewBranchDistance = 0.5f;
    static constexpr float OneCellOffspringDistanceFactor = 1.65f;
    static constexpr float MinGapBorderAngle = 30.0f;
    static constexpr float SearchRadiusForConnections = 5.0f;
    static constexpr float PreviewOffspringShiftY = 66.0f;

    // One constructor cell per block; every thread of the block calls it. A block without a constructor
    // cell leaves before the copy of the world record and the barrier, which cost far more than the scan on
    // the CPU backend; every thread of the block finds the same.
    __device__ __inline__ static void checkReadyAndMutate(SimulationData& originalData, SimulationStatistics& statistics, bool preview)
    {
        auto cells = originalData.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        if (!hasConstructorCell(originalData.entities.objects, cells, calcBlockPartition(originalData.entities.objects.getNumOrigEntries()))) {
            return;
        }
        __shared__ SimulationData data;
        if (threadIdx.x == 0) {
            data = originalData;
        }
        __syncthreads();
        CUDA_CHECK(blockDim.x == MutateBlockSize);

        auto& objects = data.entities.objects;
        auto partition = calcBlockPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            auto object = objects.at(index);
            if (!isConstructorCell(object)) {
                continue;
            }
            checkReadyAndMutateCell(data, statistics, object, preview);
        }
    }

    // One thread per block.
    __device__ __inline__ static void construct(SimulationData& data, SimulationStatistics& statistics, bool preview)
    {
        if (threadIdx.x != 0) {
            return;
        }
        EntityFactory factory;
        factory.init(data);
        auto& objects = data.entities.objects;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcBlockPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell || !object->typeData.cell.hasConstructor || !object->typeData.cell.constructor.readyToConstruct) {
                continue;
            }
            constructCell(data, statistics, factory, object, preview);
        }
    }

private:
    __device__ __inline__ static bool isConstructorCell(Object const* object)
    {
        return object && object->type == ObjectType_Cell && object->typeData.cell.hasConstructor;
    }

    __device__ __inline__ static bool hasConstructorCell(Array<Object*>& objects, ObjectKindFilter const& cells, PartitionData const& partition)
    {
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            if (cells.mayMatch(index) && isConstructorCell(objects.at(index))) {
                return true;
            }
        }
        return false;
    }

    // Readiness and mutation

    __device__ __inline__ static void checkReadyAndMutateCell(SimulationData& data, SimulationStatistics& statistics, Object* object, bool preview)
    {
        __shared__ bool ready;
        __shared__ Genome* clone;
        auto& cell = object->typeData.cell;
        auto& constructor = cell.constructor;
        if (threadIdx.x == 0) {
            constructor.needsExternalEnergy = false;
            constructor.readyToConstruct = false;
            ready = decideReadiness(data, object, preview);
            constructor.readyToConstruct = ready;
            clone = nullptr;
            if (ready && ConstructorHelper::createsNewCreature(constructor)) {
                if (atomicExch(&cell.creature->mutationState, static_cast<uint32_t>(MutationState_Mutated)) == MutationState_NotMutated) {
                    EntityFactory factory;
                    factory.init(data);
                    clone = factory.cloneGenome(cell.creature->genome);
                }
            }
        }
        __syncthreads();
        // Without heap room for the copy or its repairs the offspring is built from the unmutated genome; a
        // copy is used only once its repairs are listed.
        if (clone) {
            auto repairScratch = MutationProcessor::applyMutations(data, statistics, cell.creature, clone);
            if (threadIdx.x == 0 && repairScratch && data.geneGraphGenomes.tryAddEntry({clone, repairScratch})) {
                cell.creature->genome = clone;
                cell.creature->updateGenomeColorBitset();
            }
        }
        __syncthreads();
    }

    __device__ __inline__ static bool decideReadiness(SimulationData& data, Object* object, bool preview)
    {
        auto& cell = object->typeData.cell;
        auto& constructor = cell.constructor;
        if (cell.cellState == CellState_InstantDying && constructor.isSpawnedSeed()) {
            return false;
        }
        if (!ConstructorHelper::isCellReady(object)) {
            return false;
        }
        if (ConstructorHelper::isSpawnedSeedWaitingForEnergy(object)) {
            requestExternalEnergyForSeed(data, object);
            return false;
        }
        auto genome = constructor.offspringCreature ? constructor.offspringCreature->genome : cell.creature->genome;
        if (!isTriggered(data, object, preview)) {
            return false;
        }
        if (ConstructorHelper::isFinished(object, genome)) {
            return false;
        }
        return checkHostEnergyAndRequestExternalEnergyIfNeeded(data, object);
    }

    __device__ __inline__ static bool isTriggered(SimulationData& data, Object* object, bool preview)
    {
        auto const& cell = object->typeData.cell;
        auto interval = cell.constructor.autoTriggerInterval;
        if (interval == 0) {
            return fabsf(cell.neuralActivity[0]) >= TriggerThreshold;
        }
        uint64_t t = *data.timestep + (preview ? 0 : cell.creature->id);
        return t % max(interval, CellFunctionPeriod) < CellFunctionPeriod;
    }

    __device__ __inline__ static void requestExternalEnergyForSeed(SimulationData& data, Object* object)
    {
        auto color = ConstructorHelper::getInflowColor(data, object);
        if (cudaSimulationParameters.externalEnergyInflowForSpawningPoints.baseValue.values[color] > 0) {
            object->typeData.cell.constructor.needsExternalEnergy = true;
        }
    }

    __device__ __inline__ static bool checkHostEnergyAndRequestExternalEnergyIfNeeded(SimulationData& data, Object* object)
    {
        auto const& constructor = object->typeData.cell.constructor;
        if (constructor.provideEnergy == ProvideEnergy_Free) {
            return true;
        }
        auto required = ConstructorHelper::getNormalEnergy(object);
        auto genome = object->typeData.cell.creature->genome;
        if (constructor.geneIndex < genome->numGenes) {
            auto const& gene = genome->genes[constructor.geneIndex];
            auto indices = ConstructorHelper::getConstructorIndices(object, gene);
            if (indices.nodeIndex < gene.numNodes) {
                required += ConstructorHelper::calcReservedEnergyToProvide(genome, object, gene.nodes[indices.nodeIndex]);
            }
        }
        return hasEnergyForConstructionOrRequestExternalEnergy(data, object, required);
    }

    __device__ __inline__ static bool hasEnergyForConstructionOrRequestExternalEnergy(SimulationData& data, Object* object, float required)
    {
        auto available = ConstructorHelper::getAvailableEnergy(object);
        if (available >= required) {
            return true;
        }
        auto& constructor = object->typeData.cell.constructor;
        if (constructor.isSpawnedSeed()) {
            requestExternalEnergyForSeed(data, object);
            return false;
        }
        if (isExternalEnergyInflowAllowed(object)
            && available >= required * cudaSimulationParameters.externalEnergyInflowThresholdFactor.baseValue.values[object->color]) {
            constructor.needsExternalEnergy = true;
        }
        return false;
    }

    // With inflow only for the first offspring, one constructor cell per creature holds the claim.
    __device__ __inline__ static bool isExternalEnergyInflowAllowed(Object* object)
    {
        auto const& parameters = cudaSimulationParameters;
        auto color = object->color;
        if (parameters.externalEnergyInflowForConstructors.baseValue.values[color] <= 0) {
            return false;
        }
        if (!parameters.externalEnergyInflowOnlyForFirstOffspring.baseValue.values[color]) {
            return true;
        }
        auto const& constructor = object->typeData.cell.constructor;
        if (!ConstructorHelper::createsNewCreature(constructor)) {
            return true;
        }
        if (constructor.currentOffspring != 0) {
            return false;
        }
        auto creature = object->typeData.cell.creature;
        auto previous = kivoAtomicCAS64(&creature->inflowClaimCellId, VALUE_NOT_SET_UINT64, object->id);
        return previous == VALUE_NOT_SET_UINT64 || previous == object->id;
    }

    // Construction

    __device__ __inline__ static void
    constructCell(SimulationData& data, SimulationStatistics& statistics, EntityFactory& factory, Object* object, bool preview)
    {
        auto& cell = object->typeData.cell;
        auto& constructor = cell.constructor;
        auto offspring = findOrCreateNewCreature(data, statistics, factory, object);
        if (!offspring) {
            cell.neuralActivity[ConstructionSignalChannel] = 0;
            return;
        }
        constructor.offspringCreature = offspring;
        if (ConstructorHelper::isFinished(object, offspring->genome)) {
            return;
        }
        auto constructionData = createConstructionData(object, offspring);
        if (!tryConstructCell(data, factory, object, constructionData)) {
            cell.neuralActivity[ConstructionSignalChannel] = 0;
            return;
        }
        cell.neuralActivity[ConstructionSignalChannel] = 1;
        kivoAtomicIncrementUpTo(&offspring->numCells, MAX_DESCRIBED_COUNT);
        auto newCreature = ConstructorHelper::createsNewCreature(constructor);
        if (newCreature) {
            offspring->offspringUnconfirmed = 0;
        }
        if (constructionData.isLastNodeOfLastConcatenation && newCreature) {
            ++constructor.currentOffspring;
            if (constructor.provideEnergy == ProvideEnergy_Free) {
                constructor.provideEnergy = ProvideEnergy_CellOnly;
            }
            constructor.offspringCreature = nullptr;
            if (constructor.diesAfterOffspring()) {
                ConstructorHelper::returnEnergyToExternalPoolAndDie(data, object);
            }
            if (preview) {
                object->pos.y += PreviewOffspringShiftY;
            }
        }
    }

    __device__ __inline__ static Creature*
    findOrCreateNewCreature(SimulationData& data, SimulationStatistics& statistics, EntityFactory& factory, Object* object)
    {
        auto& cell = object->typeData.cell;
        auto const& constructor = cell.constructor;
        auto last = ConstructorHelper::getLastConstructedCell(object);
        if (constructor.offspringCreature && (last || constructor.offspringCreature->numCells == 0)) {
            return constructor.offspringCreature;
        }
        if (constructor.geneIndex < cell.creature->genome->numGenes && !ConstructorHelper::createsNewCreature(constructor)) {
            return cell.creature;
        }
        if (last) {
            return last->typeData.cell.creature;
        }
        auto offspring = factory.cloneCreature(cell.creature);
        if (!offspring) {
            return nullptr;
        }
        offspring->numCells = 0;
        statistics.incCreatedCreature(offspring);
        return offspring;
    }

    __device__ __inline__ static ConstructionData createConstructionData(Object* object, Creature* offspring)
    {
        auto const& constructor = object->typeData.cell.constructor;
        auto genome = offspring->genome;
        CUDA_CHECK(constructor.geneIndex < genome->numGenes);
        auto& gene = genome->genes[constructor.geneIndex];
        auto indices = ConstructorHelper::getConstructorIndices(object, gene);

        ConstructionData result;
        result.offspring = offspring;
        result.gene = &gene;
        result.node = &gene.nodes[indices.nodeIndex];
        result.separation = constructor.separation;
        result.nodeIndex = static_cast<uint16_t>(indices.nodeIndex);
        result.concatenationIndex = static_cast<uint32_t>(indices.concatenationIndex);
        result.branchIndex = static_cast<uint8_t>(indices.branchIndex);
        result.isFirstNodeOfSection = indices.nodeIndex == 0 || result.node->restartConstruction;
        result.isLastNode = indices.nodeIndex == gene.numNodes - 1;
        result.isLastNodeOfSection = result.isLastNode || gene.nodes[indices.nodeIndex + 1].restartConstruction;
        result.isFirstNodeOfFirstConcatenation = indices.nodeIndex == 0 && indices.concatenationIndex == 0;
        result.isLastNodeOfLastConcatenation = result.isLastNode && indices.concatenationIndex == constructor.numConcatenations - 1;
        result.lastConstructedCell = ConstructorHelper::getLastConstructedCell(object);
        result.energy = ConstructorHelper::getNormalEnergy(object);
        result.reservedEnergyToProvide = ConstructorHelper::calcReservedEnergyToProvide(genome, object, *result.node);

        auto sectionStart = indices.nodeIndex;
        while (sectionStart > 0 && !gene.nodes[sectionStart].restartConstruction) {
            --sectionStart;
        }
        CudaShapeGenerator shapeGenerator;
        shapeGenerator.init(gene.shape);
        CudaShapeGeneratorResult shape;
        for (int i = sectionStart; i <= indices.nodeIndex; ++i) {
            shape = shapeGenerator.generateNextConstructionData(i, gene.nodes[i].restartConstruction);
        }

        if (result.isFirstNodeOfFirstConcatenation) {
            result.angle = indices.branchIndex == 0 ? constructor.constructionAngle : 0.0f;
        } else if (result.isFirstNodeOfSection || result.isLastNodeOfSection) {
            result.angle = result.node->referenceAngle;
        } else {
            result.angle = shape.angle;
        }

        // The generator counts nodes from the section start; the cells carry node indices of the gene.
        auto hasAdditionalConnections = !(result.isFirstNodeOfSection && result.isLastNodeOfSection);
        result.numRequiredAdditionalConnections = hasAdditionalConnections ? shape.numRequiredAdditionalConnections : 0;
        for (int i = 0; i < 3; ++i) {
            auto used = i < result.numRequiredAdditionalConnections;
            result.requiredNodeIds[i] = used ? shape.requiredNodeIds[i] + sectionStart : -1;
            result.angleOnNewCell[i] = used ? shape.angleOnNewCell[i] : 0.0f;
            result.angleOnReferencedCell[i] = used ? shape.angleOnReferencedCell[i] : 0.0f;
        }
        return result;
    }

    __device__ __inline__ static bool tryConstructCell(SimulationData& data, EntityFactory& factory, Object* object, ConstructionData const& constructionData)
    {
        if (!object->tryLock()) {
            return false;
        }
        bool result = constructionData.isFirstNodeOfFirstConcatenation ? startConstructionOnNewBranch(data, factory, object, constructionData)
                                                                       : continueConstructionOnBranch(data, factory, object, constructionData);
        object->releaseLock();
        return result;
    }

    __device__ __inline__ static bool isOneCellOffspring(Constructor const& constructor, ConstructionData const& constructionData)
    {
        return constructor.separation && constructionData.isLastNodeOfLastConcatenation;
    }

    __device__ __inline__ static bool
    startConstructionOnNewBranch(SimulationData& data, EntityFactory& factory, Object* object, ConstructionData const& constructionData)
    {
        auto const& constructor = object->typeData.cell.constructor;
        if (object->numConnections == MAX_OBJECT_CONNECTIONS) {
            return false;
        }
        auto direction = calcLargestGapReferenceAndActualAngle(data, object, constructionData.angle);
        auto oneCellOffspring = isOneCellOffspring(constructor, constructionData);
        auto distance = oneCellOffspring ? OneCellOffspringDistanceFactor * cudaSimulationParameters.smoothingLength.baseValue : NewBranchDistance;
        auto newPos = object->pos + CudaMath::unitVectorOfAngle(direction) * distance;

        if (existCrossingConnections(data, object, newPos)) {
            return false;
        }
        if (!hasHostEnergyForConstruction(data, object, constructionData)) {
            return false;
        }
        auto constructionId = static_cast<uint16_t>(atomicAdd(&constructionData.offspring->nextConstructionId, 1u));
        auto newObject = constructCellIntern(data, factory, object, newPos, constructionId, constructionData);
        if (!newObject) {
            return false;
        }
        reduceHostEnergy(object, constructionData);
        for (int i = 0; i < object->numConnections; ++i) {
            invalidateBendingMuscle(object->connections[i].object, object);
        }
        newObject->getLock();
        if (!oneCellOffspring) {
            if (!ObjectConnectionProcessor::tryAddConnectionWithRelAngle(data, newObject, object, constructionData.gene->connectionDistance)) {
                ObjectConnectionProcessor::scheduleDeleteObject(data, findObjectIndex(data, newObject));
            }
        }
        setHeadCellAndActivation(object, newObject, constructionData);
        newObject->releaseLock();
        return true;
    }

    __device__ __inline__ static bool
    continueConstructionOnBranch(SimulationData& data, EntityFactory& factory, Object* object, ConstructionData const& constructionData)
    {
        auto const& constructor = object->typeData.cell.constructor;
        auto last = constructionData.lastConstructedCell;
        auto newPos = object->pos + data.worldGeometry.getCorrectedDirection(last->pos - object->pos) * 0.5f;
        auto distance = constructionData.gene->connectionDistance;

        Object* objectsToConnect[3];
        if (!getObjectsToConnect(data, object, newPos, constructionData, objectsToConnect)) {
            return false;
        }
        if (!hasHostEnergyForConstruction(data, object, constructionData)) {
            return false;
        }
        auto newObject = constructCellIntern(data, factory, object, newPos, last->typeData.cell.constructionId, constructionData);
        if (!newObject) {
            return false;
        }
        reduceHostEnergy(object, constructionData);
        invalidateBendingMuscle(last, object);
        invalidateBendingMuscle(object, last);
        newObject->getLock();
        if (last->typeData.cell.cellState == CellState_Dying) {
            newObject->typeData.cell.cellState = CellState_Dying;
        }

        auto detaching = isOneCellOffspring(constructor, constructionData);
        auto indexAtLast = last->getConnectionIndex(object);
        auto indexAtConstructor = object->getConnectionIndex(last);
        if (detaching) {
            newObject->numConnections = 1;
            newObject->connections[0] = Connection{last, distance, 360.0f};
            if (indexAtLast >= 0) {
                last->connections[indexAtLast].object = newObject;
                last->connections[indexAtLast].distance = distance;
            }
            removeConnectionTo(object, last);
        } else {
            // The two angles lie within a full turn only for an angle within a half turn; a node's reference
            // angle may name its direction by any number of turns.
            auto angle = CudaMath::getAngleWithinHalfTurn(constructionData.angle);
            newObject->numConnections = 2;
            newObject->connections[0] = Connection{object, min(1.0f, distance), angle + 180.0f};
            newObject->connections[1] = Connection{last, distance, 180.0f - angle};
            if (indexAtLast >= 0) {
                last->connections[indexAtLast].object = newObject;
                last->connections[indexAtLast].distance = distance;
            }
            if (indexAtConstructor >= 0) {
                object->connections[indexAtConstructor].object = newObject;
                object->connections[indexAtConstructor].distance = min(1.0f, distance);
            }
        }

        int numMade = 0;
        for (int j = 0; j < 3 && numMade < constructionData.numRequiredAdditionalConnections; ++j) {
            auto other = objectsToConnect[j];
            if (!other || !other->tryLock()) {
                continue;
            }
            if (newObject->numConnections < MAX_OBJECT_CONNECTIONS && other->numConnections < MAX_OBJECT_CONNECTIONS) {
                auto angleOnNewCell = constructionData.angleOnNewCell[j] - constructionData.angle;
                if (detaching) {
                    angleOnNewCell += constructionData.angle + 180.0f;
                }
                if (ObjectConnectionProcessor::tryAddConnectionWithAbsAngle(
                        data, newObject, other, angleOnNewCell, constructionData.angleOnReferencedCell[j], distance)) {
                    ++numMade;
                }
            }
            other->releaseLock();
        }

        setHeadCellAndActivation(object, newObject, constructionData);
        newObject->releaseLock();
        return true;
    }

    // Direction of the first cell of a branch: from the middle of the largest gap between the
    // constructor's connections, turned by the deviation and kept 30 degrees away from the gap's borders.
    __device__ __inline__ static float calcLargestGapReferenceAndActualAngle(SimulationData& data, Object* object, float deviation)
    {
        int n = object->numConnections;
        if (n == 0) {
            return data.numberGen1.random() * 360.0f;
        }
        auto referenceDirection = CudaMath::angleOfVector(data.worldGeometry.getCorrectedDirection(object->connections[0].object->pos - object->pos));
        int gapIndex = 0;
        for (int i = 1; i < n; ++i) {
            if (object->connections[i].angleFromPrevious > object->connections[gapIndex].angleFromPrevious) {
                gapIndex = i;
            }
        }
        auto gap = object->connections[gapIndex].angleFromPrevious;
        auto posInGap = gap / 2 + deviation;
        for (int moves = 0; moves < n - 1 && posInGap > gap; ++moves) {
            posInGap -= gap;
            gapIndex = (gapIndex + 1) % n;
            gap = object->connections[gapIndex].angleFromPrevious;
        }
        for (int moves = 0; moves < n - 1 && posInGap < 0; ++moves) {
            gapIndex = (gapIndex - 1 + n) % n;
            gap = object->connections[gapIndex].angleFromPrevious;
            posInGap += gap;
        }
        posInGap = min(max(posInGap, MinGapBorderAngle), gap - MinGapBorderAngle);

        // The gap starts at the connection before gapIndex; its angle counts from connection 0.
        auto gapStartIndex = (gapIndex - 1 + n) % n;
        float gapStart = 0;
        for (int i = 1; i <= gapStartIndex; ++i) {
            gapStart += object->connections[i].angleFromPrevious;
        }
        return referenceDirection + gapStart + posInGap;
    }

    __device__ __inline__ static bool existCrossingConnections(SimulationData& data, Object* object, float2 const& newPos)
    {
        auto radius = cudaSimulationParameters.constructorConnectionDistance.baseValue.values[object->color];
        auto segment = data.worldGeometry.getCorrectedDirection(newPos - object->pos);
        bool result = false;
        ObjectGridWalk::executeForEach(data.objectGrid, newPos, radius, object->detached(), [&](Object* other) {
            if (result) {
                return;
            }
            auto start = object->pos + data.worldGeometry.getCorrectedDirection(other->pos - object->pos);
            for (int i = 0; i < other->numConnections; ++i) {
                auto partner = other->connections[i].object;
                if (partner == object || other == object) {
                    continue;
                }
                auto end = start + data.worldGeometry.getCorrectedDirection(partner->pos - other->pos);
                if (CudaMath::crossing(object->pos, object->pos + segment, start, end)) {
                    result = true;
                    return;
                }
            }
        });
        return result;
    }

    __device__ __inline__ static bool
    getObjectsToConnect(SimulationData& data, Object* object, float2 const& newPos, ConstructionData const& constructionData, Object* (&objectsToConnect)[3])
    {
        for (auto& entry : objectsToConnect) {
            entry = nullptr;
        }
        if (constructionData.numRequiredAdditionalConnections == 0) {
            return true;
        }
        auto constructionId = constructionData.lastConstructedCell->typeData.cell.constructionId;
        int numFound = 0;
        ObjectGridWalk::executeForEach(data.objectGrid, newPos, SearchRadiusForConnections, object->detached(), [&](Object* other) {
            if (other == object || other->type != ObjectType_Cell) {
                return;
            }
            auto const& otherCell = other->typeData.cell;
            if (otherCell.cellState != CellState_UnderConstruction && otherCell.activationTime == 0) {
                return;
            }
            if (otherCell.creature != constructionData.offspring || otherCell.constructionId != constructionId
                || otherCell.concatenationIndex != constructionData.concatenationIndex) {
                return;
            }
            for (int j = 0; j < constructionData.numRequiredAdditionalConnections; ++j) {
                if (!objectsToConnect[j] && otherCell.nodeIndex == constructionData.requiredNodeIds[j]) {
                    objectsToConnect[j] = other;
                    ++numFound;
                    return;
                }
            }
        });
        return numFound >= constructionData.numRequiredAdditionalConnections;
    }

    // Checked before the new cell is made and paid once it is there: a cell that finds no memory costs nothing.
    __device__ __inline__ static bool hasHostEnergyForConstruction(SimulationData& data, Object* object, ConstructionData const& constructionData)
    {
        if (object->typeData.cell.constructor.provideEnergy == ProvideEnergy_Free) {
            return true;
        }
        return hasEnergyForConstructionOrRequestExternalEnergy(data, object, constructionData.energy + constructionData.reservedEnergyToProvide);
    }

    __device__ __inline__ static void reduceHostEnergy(Object* object, ConstructionData const& constructionData)
    {
        auto& cell = object->typeData.cell;
        auto& constructor = cell.constructor;
        if (constructor.provideEnergy == ProvideEnergy_Free) {
            return;
        }
        auto required = constructionData.energy + constructionData.reservedEnergyToProvide;
        auto fromReserve = min(constructor.reservedEnergy, required);
        constructor.reservedEnergy -= fromReserve;
        cell.usableEnergy -= required - fromReserve;
        CUDA_CHECK(cell.usableEnergy >= 0);
    }

    // Building next to a bending muscle changes its joint, so its front is no longer valid; a joint at
    // the partner gets its initial angle back.
    __device__ __inline__ static void invalidateBendingMuscle(Object* muscle, Object* partner)
    {
        if (muscle->type != ObjectType_Cell || muscle->typeData.cell.cellType != CellType_Muscle) {
            return;
        }
        auto mode = muscle->typeData.cell.cellTypeData.muscle.mode;
        if (mode != MuscleMode_AutoBending && mode != MuscleMode_ManualBending && mode != MuscleMode_AngleBending) {
            return;
        }
        muscle->typeData.cell.frontAngle = VALUE_NOT_SET_FLOAT;
        if (muscle->numConnections > 0 && muscle->connections[0].object == partner) {
            MuscleProcessor::restoreInitialAngleFromPrevious(muscle);
        }
    }

    __device__ __inline__ static Object* constructCellIntern(
        SimulationData& data,
        EntityFactory& factory,
        Object* object,
        float2 newPos,
        uint16_t constructionId,
        ConstructionData const& constructionData)
    {
        auto& constructor = object->typeData.cell.constructor;
        data.worldGeometry.correctPosition(newPos);
        CellConstructionValues values;
        values.pos = newPos;
        values.vel = object->vel;
        values.energy = constructionData.energy;
        values.reservedEnergy = constructionData.reservedEnergyToProvide;
        values.offspring = constructionData.offspring;
        values.nodeIndex = constructionData.nodeIndex;
        values.geneIndex = constructor.geneIndex;
        values.constructionId = constructionId;
        values.branchIndex = constructionData.branchIndex;
        values.concatenationIndex = constructionData.concatenationIndex;
        values.activationTime = 0;
        values.lastUpdate = 0;
        auto newObject = factory.createCellFromNode(*constructionData.node, *constructionData.gene, values);
        if (!newObject) {
            return nullptr;
        }
        auto& newCell = newObject->typeData.cell;
        newCell.headUpdateId = constructionData.offspring->headUpdateId;
        constructor.lastConstructedCellId = newObject->id;

        if (constructor.provideEnergy == ProvideEnergy_Free && newCell.hasConstructor) {
            auto& newConstructor = newCell.constructor;
            auto numGenes = constructionData.offspring->genome->numGenes;
            if (newConstructor.geneIndex != 0 && newConstructor.geneIndex < numGenes
                && (!newConstructor.separation || newConstructor.provideEnergy == ProvideEnergy_TransitiveCells)) {
                newConstructor.provideEnergy = ProvideEnergy_Free;
            }
        }
        return newObject;
    }

    __device__ __inline__ static void setHeadCellAndActivation(Object* object, Object* newObject, ConstructionData const& constructionData)
    {
        auto& newCell = newObject->typeData.cell;
        if (constructionData.isFirstNodeOfSection && ConstructorHelper::createsNewCreature(object->typeData.cell.constructor)) {
            newCell.headCell = true;
        }
        if (constructionData.isLastNode) {
            newCell.cellState = CellState_BeingActivated;
        }
    }

    // The constructor lets go of the detaching offspring; the angle of the removed connection goes to
    // the following one, so the sum of 360 is kept.
    __device__ __inline__ static void removeConnectionTo(Object* object, Object* partner)
    {
        int n = object->numConnections;
        for (int j = 0; j < n; ++j) {
            if (object->connections[j].object != partner) {
                continue;
            }
            auto removedAngle = object->connections[j].angleFromPrevious;
            for (int k = j; k < n - 1; ++k) {
                object->connections[k] = object->connections[k + 1];
            }
            --n;
            object->numConnections = static_cast<uint8_t>(n);
            if (n > 0) {
                object->connections[j < n ? j : 0].angleFromPrevious += removedAngle;
            }
            return;
        }
    }

    // A new cell is the last entry of the object array unless others were appended since.
    __device__ __inline__ static uint64_t findObjectIndex(SimulationData& data, Object* object)
    {
        auto& objects = data.entities.objects;
        for (int index = objects.getNumEntries() - 1; index >= 0; --index) {
            if (objects.at(index) == object) {
                return static_cast<uint64_t>(index);
            }
        }
        return 0;
    }
};
