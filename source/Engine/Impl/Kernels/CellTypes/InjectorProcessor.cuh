#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "NeuronProcessor.cuh"

// Makes the first suitable foreign cell with a constructor the first cell of a new creature carrying the
// injector's genome; its constructor then builds the injector's gene.
class InjectorProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Injector];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(data, operations.at(index).cell);
        }
    }

    __device__ __inline__ static void processCell(SimulationData& data, Object* injector)
    {
        if (!NeuronProcessor::isManuallyTriggered(injector)) {
            return;
        }
        auto const& parameters = cudaSimulationParameters;
        auto& cell = injector->getCell();
        auto minEnergy = ParameterCalculator::calcParameter(parameters.minCellEnergy, data, injector->pos, injector->color);

        Object* victim = nullptr;
        auto radius = parameters.injectorRadius.baseValue.values[injector->color];
        ObjectGridWalk::executeForEach(data.objectGrid, injector->pos, radius, injector->detached(), [&](Object* other) {
            if (!victim && isSuitableVictim(data, injector, other)) {
                victim = other;
            }
        });
        if (!victim) {
            cell.neuralActivity[1] = 0;
            return;
        }
        auto cost = parameters.injectorEnergyCost.baseValue.values[injector->color]
            * (1 + parameters.defenderAntiInjectorStrength.baseValue.values[injector->color] * countAntiInjectorDefenders(victim));
        if (cell.usableEnergy - cost < minEnergy) {
            cell.neuralActivity[1] = 0;
            return;
        }

        EntityFactory factory;
        factory.init(data);
        auto creature = factory.cloneCreature(cell.creature);
        if (!creature) {
            cell.neuralActivity[1] = 0;
            return;
        }
        creature->numCells = 1;
        auto& victimCell = victim->getCell();
        // The cell leaves its creature, whose count a save would otherwise correct.
        kivoAtomicDecrementDownToZero(&victimCell.creature->numCells);
        victimCell.creature = creature;
        victimCell.constructor.geneIndex = cell.cellTypeData.injector.geneIndex;
        victimCell.constructor.lastConstructedCellId = VALUE_NOT_SET_UINT64;
        victimCell.constructor.currentOffspring = 1;

        cell.neuralActivity[1] = 1;
        if (cost > 0) {
            EnergyProcessor::radiate(data, injector, cost);
        }
    }

private:
    __device__ __inline__ static bool isSuitableVictim(SimulationData& data, Object* injector, Object* other)
    {
        if (other->type != ObjectType_Cell) {
            return false;
        }
        auto const& otherCell = other->getCell();
        if (otherCell.creature == injector->getCell().creature || other->isStatic() || !otherCell.hasConstructor
            || otherCell.creature->genome->resistanceToInjection) {
            return false;
        }
        return !ObjectConnectionProcessor::existsOwnIntersectingObjectInBetween(data, injector, other);
    }

    __device__ __inline__ static int countAntiInjectorDefenders(Object const* victim)
    {
        int result = 0;
        for (int i = 0; i < victim->numConnections; ++i) {
            auto neighbor = victim->connections[i].object;
            if (neighbor->type == ObjectType_Cell && neighbor->getCell().cellType == CellType_Defender
                && neighbor->getCell().cellTypeData.defender.mode == DefenderMode_AntiInjector) {
                ++result;
            }
        }
        return result;
    }
};
