#pragma once

#include <cstdint>

#include "CellTypeTOFields.cuh"
#include "Engine/Impl/Kernels/CellTypes/NeuralNet.cuh"
#include "Engine/Impl/Kernels/Construction/Genome.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Energy/Energy.cuh"
#include "Engine/Impl/Kernels/Entities/Creature.cuh"
#include "Engine/Impl/Kernels/Entities/EntityEnums.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Entities/SpawningPoint.cuh"
#include "TOConversion.cuh"
#include "TOs.cuh"

// Field lists of the device entities against their transfer objects, run in both directions (see
// TOConversion.cuh). Left to the callers, because they differ between the directions: ids where a change
// keeps the device's, positions (wrapped into the world on the way in), pointers against record indices
// and heap offsets, heap data, selection and the device's scratch and lock fields.

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, NeuralNet& network, NeuralNetTO& to)
{
    dir.bytes(network.weights, to.weights);
    dir.bytes(network.biases, to.biases);
    dir.bytes(network.activationFunctions, to.activationFunctions);
    dir.bytes(network.connectionWeights, to.connectionWeights);
}

// The spawning point of a seed is left to the caller: an index on the device, an id in the record.
template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Constructor& constructor, ConstructorTO& to)
{
    dir.field(constructor.autoTriggerInterval, to.autoTriggerInterval);
    dir.field(constructor.constructionAngle, to.constructionAngle);
    dir.field(constructor.provideEnergy, to.provideEnergy);
    dir.field(constructor.reservedEnergy, to.reservedEnergy);
    dir.field(constructor.separation, to.separation);
    dir.field(constructor.numBranches, to.numBranches);
    dir.field(constructor.numConcatenations, to.numConcatenations);
    dir.field(constructor.geneIndex, to.geneIndex);
    dir.field(constructor.lastConstructedCellId, to.lastConstructedCellId);
    dir.field(constructor.currentOffspring, to.currentOffspring);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, ConstructorGenome& constructor, ConstructorGenomeTO& to)
{
    dir.field(constructor.autoTriggerInterval, to.autoTriggerInterval);
    dir.field(constructor.geneIndex, to.geneIndex);
    dir.field(constructor.constructionAngle, to.constructionAngle);
    dir.field(constructor.provideEnergy, to.provideEnergy);
    dir.field(constructor.separation, to.separation);
    dir.field(constructor.numBranches, to.numBranches);
    dir.field(constructor.numConcatenations, to.numConcatenations);
}

// The creature, the network and the memory's signal entries are left to the caller.
template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Cell& cell, CellTO& to)
{
    dir.field(cell.usableEnergy, to.usableEnergy);
    dir.field(cell.rawEnergy, to.rawEnergy);
    dir.field(cell.frontAngle, to.frontAngle);
    dir.field(cell.age, to.age);
    dir.field(cell.cellState, to.cellState);
    dir.field(cell.nodeIndex, to.nodeIndex);
    dir.field(cell.geneIndex, to.geneIndex);
    dir.field(cell.constructionId, to.constructionId);
    dir.field(cell.concatenationIndex, to.concatenationIndex);
    dir.field(cell.branchIndex, to.branchIndex);
    for (int i = 0; i < STANDARD_NEURONS_PER_CELL; ++i) {
        dir.field(cell.neuralActivity[i], to.signals[i]);
    }
    for (int i = 0; i < MEMORY_NEURONS_PER_CELL; ++i) {
        dir.field(cell.neuralActivity[STANDARD_NEURONS_PER_CELL + i], to.memory[i]);
    }
    dir.field(cell.activationTime, to.activationTime);
    dir.field(cell.lastUpdate, to.lastUpdate);
    dir.field(cell.headUpdateId, to.headUpdateId);
    dir.field(cell.headCell, to.headCell);
    dir.field(cell.event, to.event);
    dir.field(cell.eventCounter, to.eventCounter);
    dir.field(cell.highlightIntensity, to.highlightIntensity);
    dir.field(cell.eventPos, to.eventPos);
    dir.field(cell.cellType, to.cellType);
    dir.clear(to.cellTypeData);
    transferCellTypeFields(dir, cell.cellType, cell.cellTypeData, to.cellTypeData);
    dir.field(cell.hasConstructor, to.hasConstructor);
    if (cell.hasConstructor) {
        transferFields(dir, cell.constructor, to.constructor);
    }
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Solid& solid, SolidTO& to)
{
    dir.field(solid.energy, to.energy);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Fluid& fluid, FluidTO& to)
{
    dir.field(fluid.energy, to.energy);
    dir.field(fluid.glow, to.glow);
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, FreeCell& freeCell, FreeCellTO& to)
{
    dir.field(freeCell.energy, to.energy);
    dir.field(freeCell.age, to.age);
}

// A cell is transferred with its field list and then handed to cellLinks(Cell&, CellTO&), which adds what
// the caller's direction needs beyond the fields.
template <typename Direction, typename CellLinks>
__device__ __inline__ void transferFields(Direction dir, Object& object, ObjectTO& to, CellLinks const& cellLinks)
{
    dir.field(object.id, to.id);
    dir.field(object.vel, to.vel);
    dir.field(object.stiffness, to.stiffness);
    dir.field(object.color, to.color);
    dir.field(object.type, to.objectType);
    switch (object.type) {
    case ObjectType_Solid:
        transferFields(dir, object.typeData.solid, to.typeData.solid);
        break;
    case ObjectType_Fluid:
        transferFields(dir, object.typeData.fluid, to.typeData.fluid);
        break;
    case ObjectType_FreeCell:
        transferFields(dir, object.typeData.freeCell, to.typeData.freeCell);
        break;
    default:
        transferFields(dir, object.typeData.cell, to.typeData.cell);
        cellLinks(object.typeData.cell, to.typeData.cell);
        break;
    }
}

template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Energy& particle, EnergyTO& to)
{
    dir.field(particle.energy, to.energy);
    dir.field(particle.vel, to.vel);
    dir.field(particle.color, to.color);
}

// The id is written only when a creature is created: a change keeps the device's.
template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Creature& creature, CreatureTO& to)
{
    dir.field(creature.ancestorId, to.ancestorId);
    dir.field(creature.generation, to.generation);
    dir.field(creature.numCells, to.numCells);
    dir.field(creature.mutationState, to.mutationState);
    dir.field(creature.lineageId, to.lineageId);
    dir.field(creature.accumulatedMutations, to.accumulatedMutations);
    dir.field(creature.accumulatedMutationsInLineage, to.accumulatedMutationsInLineage);
    dir.field(creature.headUpdateId, to.headUpdateId);
    dir.field(creature.nextConstructionId, to.nextConstructionId);
}

// The memory's signal entries are left to the caller.
template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Node& node, NodeTO& to)
{
    dir.clear(to);
    dir.field(node.referenceAngle, to.referenceAngle);
    dir.field(node.color, to.color);
    dir.field(node.restartConstruction, to.restartConstruction);
    transferFields(dir, node.neuralNetwork, to.neuralNetwork);
    dir.field(node.cellType, to.cellType);
    transferCellTypeFields(dir, node.cellType, node.cellTypeData, to.cellTypeData);
    dir.field(node.hasConstructor, to.hasConstructor);
    // A record holds the constructor of a node without one zeroed, and it is read back as it stands.
    if (Direction::intoDevice || node.hasConstructor) {
        transferFields(dir, node.constructor, to.constructor);
    }
}

// The nodes are left to the caller, which places them.
template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Gene& gene, GeneTO& to)
{
    dir.bytes(gene.name, to.name);
    dir.field(gene.shape, to.shape);
    dir.field(gene.stiffness, to.stiffness);
    dir.field(gene.connectionDistance, to.connectionDistance);
    dir.field(gene.homogeneousCellType, to.homogeneousCellType);
    dir.field(gene.numNodes, to.numNodes);
}

// The genes are left to the caller, which places them.
template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, Genome& genome, GenomeTO& to)
{
    dir.field(genome.id, to.id);
    dir.bytes(genome.name, to.name);
    dir.field(genome.numGenes, to.numGenes);
    dir.field(genome.frontAngle, to.frontAngle);
    dir.field(genome.resistanceToInjection, to.resistanceToInjection);
    dir.field(genome.applyMetaMutations, to.applyMetaMutations);
    dir.field(genome.mutationRates, to.mutationRates);
}

// The genome list is left to the caller: pointers on the device, record indices on a heap in the block.
template <typename Direction>
__device__ __inline__ void transferFields(Direction dir, SpawningPoint& point, SpawningPointTO& to)
{
    dir.field(point.vel, to.vel);
    dir.field(point.color, to.color);
    dir.field(point.mode, to.mode);
    dir.field(point.separation, to.separation);
    dir.field(point.restrictToColors, to.restrictToColors);
    dir.field(point.numGenomes, to.numGenomes);
    dir.field(point.radius, to.radius);
    // The device relies on these being at least 1; a record may hold 0.
    if constexpr (Direction::intoDevice) {
        point.interval = max(to.interval, 1u);
        point.numConcatenations = max(static_cast<int32_t>(to.numConcatenations), 1);
        point.autoTriggerInterval = max(to.autoTriggerInterval, 1u);
        point.maxNumGenomes = max(to.maxNumGenomes, 1u);
    } else {
        dir.field(point.interval, to.interval);
        dir.field(point.numConcatenations, to.numConcatenations);
        dir.field(point.autoTriggerInterval, to.autoTriggerInterval);
        dir.field(point.maxNumGenomes, to.maxNumGenomes);
    }
}
