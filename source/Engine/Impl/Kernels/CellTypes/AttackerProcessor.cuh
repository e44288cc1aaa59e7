#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Energy/FoodHelper.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"
#include "NeuronProcessor.cuh"

// Steals energy from free cells or from cells of other creatures that a sensor of the own creature detected
// in this cycle; the gain becomes raw energy. Every take from a victim is an atomic subtraction checked
// against the previous value and undone when the field did not hold enough, so no energy is created.
class AttackerProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data, SimulationStatistics& statistics)
    {
        auto& operations = data.cellTypeLists[CellType_Attacker];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(data, statistics, operations.at(index).cell);
        }
    }

    __device__ __inline__ static float calcAttackableEnergy(Object* target)
    {
        auto& cell = target->getCell();
        auto result = kivoAtomicRead(&cell.usableEnergy);
        if (cell.cellType == CellType_Depot) {
            result += kivoAtomicRead(&cell.cellTypeData.depot.storedUsableEnergy);
        }
        if (cell.hasConstructor) {
            result += kivoAtomicRead(&cell.constructor.reservedEnergy);
        }
        return result;
    }

    __device__ __inline__ static int countDefenderCells(Object const* target)
    {
        auto result = isAntiAttackerDefender(target) ? 1 : 0;
        for (int i = 0; i < target->numConnections; ++i) {
            if (isAntiAttackerDefender(target->connections[i].object)) {
                ++result;
            }
        }
        return result;
    }

    // Takes from the depot store, then the constructor reserve, then the usable energy.
    __device__ __inline__ static float absorbAttackableEnergy(Object* target, float amount)
    {
        auto& cell = target->getCell();
        float gain = 0;
        if (cell.cellType == CellType_Depot && gain < amount) {
            gain += absorbEnergy(&cell.cellTypeData.depot.storedUsableEnergy, amount - gain);
        }
        if (cell.hasConstructor && gain < amount) {
            gain += absorbEnergy(&cell.constructor.reservedEnergy, amount - gain);
        }
        if (gain < amount) {
            gain += absorbEnergy(&cell.usableEnergy, amount - gain);
        }
        return gain;
    }

    __device__ __inline__ static float absorbEnergy(float* address, float amount)
    {
        auto taken = fminf(kivoAtomicRead(address), amount);
        if (taken <= Tolerance) {
            return 0;
        }
        auto before = atomicAdd(address, -taken);
        if (before > taken - Tolerance) {
            return taken;
        }
        atomicAdd(address, taken);
        return 0;
    }

private:
    static constexpr float Tolerance = 0.0001f;
    static constexpr uint8_t AttackingEventDuration = 6;
    static constexpr uint8_t AttackedEventDuration = 10;
    static constexpr float NoDigestionThreshold = 2.0f;

    struct Gain
    {
        float total = 0;
        float best = 0;
        uint8_t foodColor = NO_FOOD_COLOR;

        __device__ __inline__ void add(float amount, uint8_t color)
        {
            total += amount;
            if (amount > best) {
                best = amount;
                foodColor = color;
            }
        }
    };

    __device__ __inline__ static bool isAntiAttackerDefender(Object const* object)
    {
        return object->type == ObjectType_Cell && object->getCell().cellType == CellType_Defender
            && object->getCell().cellTypeData.defender.mode == DefenderMode_AntiAttacker;
    }

    __device__ __inline__ static void markAttacked(Object* target, Object const* attacker)
    {
        if (target->type == ObjectType_FreeCell) {
            auto& freeCell = target->typeData.freeCell;
            freeCell.event = CellEvent_Attacked;
            freeCell.eventCounter = AttackedEventDuration;
            freeCell.eventPos = attacker->pos;
        } else {
            auto& cell = target->getCell();
            cell.event = CellEvent_Attacked;
            cell.eventCounter = AttackedEventDuration;
            cell.eventPos = attacker->pos;
        }
    }

    __device__ __inline__ static void processCell(SimulationData& data, SimulationStatistics& statistics, Object* attacker)
    {
        auto& cell = attacker->getCell();
        if (attacker->isStatic() || !NeuronProcessor::isManuallyTriggered(attacker) || cell.rawEnergy >= NoDigestionThreshold) {
            return;
        }
        auto const& parameters = cudaSimulationParameters;
        auto cost = ParameterCalculator::calcParameter(parameters.attackerEnergyCost, data, attacker->pos, attacker->color);
        auto minEnergy = ParameterCalculator::calcParameter(parameters.minCellEnergy, data, attacker->pos, attacker->color);
        if (cell.usableEnergy - cost < minEnergy) {
            cell.neuralActivity[2] = 0;
            return;
        }

        Gain gain;
        auto radius = parameters.attackerRadius.baseValue.values[attacker->color];
        ObjectGridWalk::executeForEach(data.objectGrid, attacker->pos, radius, attacker->detached(), [&](Object* target) {
            if (target->type == ObjectType_Solid || target->type == ObjectType_Fluid || target->isStatic()) {
                return;
            }
            if (ObjectConnectionProcessor::existsOwnIntersectingObjectInBetween(data, attacker, target)) {
                return;
            }
            if (cell.cellTypeData.attacker.mode == AttackerMode_AttackFreeCell) {
                attackFreeCell(data, attacker, target, gain);
            } else {
                attackCreatureCell(data, attacker, target, gain);
            }
        });

        if (gain.total > Tolerance) {
            auto previousRawEnergy = atomicAdd(&cell.rawEnergy, gain.total);
            FoodHelper::mixFood(cell, fmaxf(previousRawEnergy, 0.0f), gain.total, gain.total, gain.foodColor);
            statistics.addAttackedEnergy(cell.creature, gain.total);
            cell.event = CellEvent_Attacking;
            cell.eventCounter = AttackingEventDuration;
        }
        if (cost > 0) {
            EnergyProcessor::radiate(data, attacker, cost);
        }
        cell.neuralActivity[2] = fminf(fmaxf(gain.total / 10, 0.0f), 1.0f);
    }

    __device__ __inline__ static void attackFreeCell(SimulationData& data, Object* attacker, Object* target, Gain& gain)
    {
        if (target->type != ObjectType_FreeCell || ((attacker->getCell().cellTypeData.attacker.restrictToColors >> target->color) & 1) == 0) {
            return;
        }
        auto const& parameters = cudaSimulationParameters;
        auto& energy = target->typeData.freeCell.energy;
        auto amount = kivoAtomicRead(&energy) * fminf(1.0f, parameters.attackerStrength.baseValue * 6);
        if (amount < 0) {
            return;
        }
        amount *= ParameterCalculator::calcParameter(
            parameters.attackerFoodChainColorMatrix, data, attacker->pos, attacker->color % MAX_COLORS, target->color % MAX_COLORS);
        if (amount <= Tolerance) {
            return;
        }
        markAttacked(target, attacker);
        auto before = atomicAdd(&energy, -amount);
        if (before > amount) {
            gain.add(amount, target->color);
        } else {
            atomicAdd(&energy, amount);
        }
    }

    __device__ __inline__ static void attackCreatureCell(SimulationData& data, Object* attacker, Object* target, Gain& gain)
    {
        if (target->type != ObjectType_Cell) {
            return;
        }
        auto const* attackerCreature = attacker->getCell().creature;
        auto const* victimCreature = target->getCell().creature;
        if (victimCreature == attackerCreature || victimCreature->ancestorId == attackerCreature->id) {
            return;
        }
        auto const& parameters = cudaSimulationParameters;
        auto attackable = calcAttackableEnergy(target);
        if (!victimCreature->isDetectedBy(attackerCreature, target->color)) {
            return;
        }
        auto attackerColor = attacker->color % MAX_COLORS;
        auto amount = attackable * fminf(1.0f, parameters.attackerStrength.baseValue * 6)
            / powf(1 + parameters.defenderAntiAttackerStrength.baseValue.values[attackerColor], static_cast<float>(countDefenderCells(target)));
        amount *= ParameterCalculator::calcParameter(parameters.attackerFoodChainColorMatrix, data, attacker->pos, attackerColor, target->color % MAX_COLORS);
        if (attackerCreature->isSameLineage(victimCreature)) {
            amount *= 1 - parameters.attackerSameLineageProtection.baseValue.values[attacker->color];
        }
        if (victimCreature->numCells > attackerCreature->numCells) {
            amount *= 1 - ParameterCalculator::calcParameter(parameters.attackerSizeProtection, data, attacker->pos);
        }
        if (amount <= Tolerance) {
            return;
        }
        markAttacked(target, attacker);
        gain.add(absorbAttackableEnergy(target, amount), target->color);
    }
};
