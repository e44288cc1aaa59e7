#pragma once

#include "Data/Description/ContentDesc.h"
#include "Data/Parameters/ParametersLimits.h"
#include "Engine/Impl/CellTypeDescTOFields.h"
#include "Engine/Impl/DescTOConversion.h"

// Field lists of the descriptions against their transfer objects, run in both directions (see
// DescTOConversion.h). Left to the callers, because they differ between the directions: ids against record
// indices (creature, genome, connection partner, spawning point), heap data (networks of cells, signal
// entries, genome lists of spawning points), the child records that the callers place (genes, nodes) and the
// fields that the device fills in.

template <typename Direction, OneOf<NeuralNetDesc, NeuralNetGenomeDesc> NeuralNet>
void transferFields(Direction dir, NeuralNet& network, NeuralNetTO& to)
{
    dir.values(network._weights, to.weights);
    dir.values(network._biases, to.biases);
    dir.values(network._activationFunctions, to.activationFunctions);
    dir.values(network._connectionWeights, to.connectionWeights);
}

static_assert(TO_SPAWNING_POINT_LOST == LostSpawningPointId, "a lost spawning point has one id in descriptions and transfer objects");

// The spawning point's index in the block is left to the caller.
template <typename Direction>
void transferFields(Direction dir, ConstructorDesc& constructor, ConstructorTO& to)
{
    dir.optional(constructor._autoTriggerInterval, to.autoTriggerInterval, 0u);
    dir.field(constructor._constructionAngle, to.constructionAngle);
    dir.field(constructor._provideEnergy, to.provideEnergy);
    dir.field(constructor._reservedEnergy, to.reservedEnergy);
    dir.field(constructor._separation, to.separation);
    dir.field(constructor._numBranches, to.numBranches);
    dir.field(constructor._numConcatenations, to.numConcatenations);
    dir.optional(constructor._spawningPointId, to.spawningPointId, TO_VALUE_NOT_SET);
    dir.field(constructor._geneIndex, to.geneIndex);
    dir.optional(constructor._lastConstructedCellId, to.lastConstructedCellId, TO_VALUE_NOT_SET);
    dir.field(constructor._currentOffspring, to.currentOffspring);
}

template <typename Direction>
void transferFields(Direction dir, ConstructorGenomeDesc& constructor, ConstructorGenomeTO& to)
{
    dir.optional(constructor._autoTriggerInterval, to.autoTriggerInterval, 0u);
    dir.field(constructor._geneIndex, to.geneIndex);
    dir.field(constructor._constructionAngle, to.constructionAngle);
    dir.field(constructor._provideEnergy, to.provideEnergy);
    dir.field(constructor._separation, to.separation);
    dir.field(constructor._numBranches, to.numBranches);
    dir.field(constructor._numConcatenations, to.numConcatenations);
}

// The creature and the network are left to the caller, which also refuses an unknown cell type.
template <typename Direction>
void transferFields(Direction dir, CellDesc& cell, CellTO& to)
{
    dir.energy(cell._usableEnergy, to.usableEnergy);
    dir.field(cell._rawEnergy, to.rawEnergy);
    dir.optional(cell._frontAngle, to.frontAngle, VALUE_NOT_SET_FLOAT);
    dir.field(cell._age, to.age);
    dir.field(cell._cellState, to.cellState);
    dir.field(cell._nodeIndex, to.nodeIndex);
    dir.field(cell._geneIndex, to.geneIndex);
    dir.field(cell._constructionId, to.constructionId);
    dir.field(cell._concatenationIndex, to.concatenationIndex);
    dir.field(cell._branchIndex, to.branchIndex);
    dir.field(cell._activationTime, to.activationTime);
    dir.field(cell._lastUpdate, to.lastUpdate);
    dir.field(cell._headUpdateId, to.headUpdateId);
    dir.field(cell._headCell, to.headCell);
    dir.field(cell._event, to.event);
    dir.field(cell._eventCounter, to.eventCounter);
    dir.field(cell._eventPos, to.eventPos);
    dir.field(cell._highlightIntensity, to.highlightIntensity);
    dir.alternative(cell._cellType, to.cellType, [&](auto& cellType) { transferFields(dir, cellType, to.cellTypeData); });
    dir.optionalRecord(cell._constructor, to.hasConstructor, [&](ConstructorDesc& constructor) { transferFields(dir, constructor, to.constructor); });
    dir.values(cell._neuralActivity._signals, to.signals);
    dir.values(cell._neuralActivity._memory, to.memory);
}

template <typename Direction>
void transferFields(Direction dir, SolidDesc& solid, SolidTO& to)
{
    dir.field(solid._energy, to.energy);
}

template <typename Direction>
void transferFields(Direction dir, FluidDesc& fluid, FluidTO& to)
{
    dir.field(fluid._energy, to.energy);
    dir.field(fluid._glow, to.glow);
}

template <typename Direction>
void transferFields(Direction dir, FreeCellDesc& freeCell, FreeCellTO& to)
{
    dir.field(freeCell._energy, to.energy);
    dir.field(freeCell._age, to.age);
}

// A cell is transferred with its field list and then handed to cellLinks(CellDesc&, CellTO&), which adds
// what the caller's direction needs beyond the fields. Connections are left to the caller; an unknown object
// type is refused before.
template <typename Direction, typename CellLinks>
void transferFields(Direction dir, ObjectDesc& object, ObjectTO& to, CellLinks const& cellLinks)
{
    dir.field(object._id, to.id);
    dir.field(object._pos, to.pos);
    dir.field(object._vel, to.vel);
    dir.field(object._stiffness, to.stiffness);
    dir.field(object._color, to.color);
    dir.flag(object._isStatic, to, &ObjectTO::isStatic, &ObjectTO::setStatic);
    dir.flag(object._sticky, to, &ObjectTO::isSticky, &ObjectTO::setSticky);
    dir.alternative(object._type, to.objectType, [&](auto& type) {
        using Type = std::decay_t<decltype(type)>;
        if constexpr (std::is_same_v<Type, SolidDesc>) {
            transferFields(dir, type, to.typeData.solid);
        } else if constexpr (std::is_same_v<Type, FluidDesc>) {
            transferFields(dir, type, to.typeData.fluid);
        } else if constexpr (std::is_same_v<Type, FreeCellDesc>) {
            transferFields(dir, type, to.typeData.freeCell);
        } else {
            transferFields(dir, type, to.typeData.cell);
            cellLinks(type, to.typeData.cell);
        }
    });
}

template <typename Direction>
void transferFields(Direction dir, EnergyDesc& particle, EnergyTO& to)
{
    dir.field(particle._id, to.id);
    dir.field(particle._pos, to.pos);
    dir.field(particle._vel, to.vel);
    dir.energy(particle._energy, to.energy);
    dir.field(particle._color, to.color);
}

// The genome is left to the caller: an id in the description, a record index in the block.
template <typename Direction>
void transferFields(Direction dir, CreatureDesc& creature, CreatureTO& to)
{
    dir.field(creature._id, to.id);
    dir.optional(creature._ancestorId, to.ancestorId, TO_VALUE_NOT_SET);
    dir.field(creature._generation, to.generation);
    dir.field(creature._numCells, to.numCells);
    dir.field(creature._mutationState, to.mutationState);
    dir.field(creature._lineageId, to.lineageId);
    dir.field(creature._accumulatedMutations, to.accumulatedMutations);
    dir.field(creature._accumulatedMutationsInLineage, to.accumulatedMutationsInLineage);
    dir.field(creature._headUpdateId, to.headUpdateId);
    dir.field(creature._nextConstructionId, to.nextConstructionId);
}

// The signal entries of a memory are left to the caller, which also refuses an unknown cell type.
template <typename Direction>
void transferFields(Direction dir, NodeDesc& node, NodeTO& to)
{
    dir.field(node._referenceAngle, to.referenceAngle);
    dir.field(node._color, to.color);
    dir.field(node._restartConstruction, to.restartConstruction);
    transferFields(dir, node._neuralNetwork, to.neuralNetwork);
    dir.alternative(node._cellType, to.cellType, [&](auto& cellType) { transferFields(dir, cellType, to.cellTypeData); });
    dir.optionalRecord(node._constructor, to.hasConstructor, [&](ConstructorGenomeDesc& constructor) { transferFields(dir, constructor, to.constructor); });
}

// The nodes are left to the caller, which places them.
template <typename Direction>
void transferFields(Direction dir, GeneDesc& gene, GeneTO& to)
{
    dir.name(gene._name, to.name);
    dir.field(gene._shape, to.shape);
    dir.field(gene._stiffness, to.stiffness);
    dir.field(gene._connectionDistance, to.connectionDistance);
    dir.field(gene._homogeneousCellType, to.homogeneousCellType);
}

// The genes are left to the caller, which places them.
template <typename Direction>
void transferFields(Direction dir, GenomeDesc& genome, GenomeTO& to)
{
    static_assert(sizeof(MutationRatesDesc) == NUM_MUTATION_RATES * sizeof(float));
    dir.field(genome._id, to.id);
    dir.name(genome._name, to.name);
    dir.field(genome._frontAngle, to.frontAngle);
    dir.field(genome._resistanceToInjection, to.resistanceToInjection);
    dir.field(genome._applyMetaMutations, to.applyMetaMutations);
    dir.bytes(genome._mutationRates, to.mutationRates);
}

// The genome list is left to the caller: genomes on the heap of the block.
template <typename Direction>
void transferFields(Direction dir, SpawningPointDesc& point, SpawningPointTO& to)
{
    dir.field(point._id, to.id);
    dir.field(point._pos, to.pos);
    dir.field(point._vel, to.vel);
    dir.clamped(point._color, to.color, 0, MAX_COLORS - 1);
    dir.field(point._mode, to.mode);
    dir.field(point._separation, to.separation);
    dir.atLeast(point._interval, to.interval, 1);
    dir.atLeast(point._numConcatenations, to.numConcatenations, 1);
    dir.atLeast(point._autoTriggerInterval, to.autoTriggerInterval, 1);
    dir.field(point._restrictToColors, to.restrictToColors);
    dir.atLeast(point._maxNumGenomes, to.maxNumGenomes, 1);
    dir.clamped(point._radius, to.radius, 0.1f, 10.0f);
    dir.atLeast(point._timestepsSinceSpawn, to.timestepsSinceSpawn, 0);
}
