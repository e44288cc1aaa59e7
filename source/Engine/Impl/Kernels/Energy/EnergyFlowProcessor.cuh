#pragma once

#include "Engine/Impl/Kernels/Construction/ConstructorHelper.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "FoodHelper.cuh"

// Cells share usable energy with one connected cell per step (the partner rotates with the time step) and
// hand raw energy on towards digestors. Every change is an atomic addition that is undone when the checked
// value before it was too low, so energy is never created.
//
// The rules, per cell and step:
//   usable energy, to partner connections[(t mod 60) mod n]: below normal energy a cell gives half its surplus
//   over a poorer partner; above it, everything above normal to a partner that is building while it is not,
//   otherwise half the difference when both build or both do not. At most 2 per step; refused while the sender
//   holds less than minCellEnergy; normal energy is normalCellEnergy of its colour.
//   raw energy, to digestor partners only: at most 3 * digestorMaxRawEnergyConductivity * conductivity per
//   digestor; between two digestors the sender keeps the share w / (w + w_partner) of their total, w = 1 -
//   conductivity; a receiver takes no more once it holds 100. The food colour goes along in proportion.
class EnergyFlowProcessor
{
public:
    __device__ __inline__ static void performEnergyFlow(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto timestep = *data.timestep;
        auto connectedCells = data.objectKinds.getFilterForAllOf(ObjectKind_Cell | ObjectKind_Connected);
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!connectedCells.mayMatch(index)) {
                continue;
            }
            connectedCells.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Kind);
            auto object = objects.at(index);
            if (!object || object->type != ObjectType_Cell || object->numConnections == 0) {
                continue;
            }
            auto partner = object->connections[(timestep % 60) % object->numConnections].object;
            if (partner->type != ObjectType_Cell) {
                continue;
            }
            flowUsableEnergy(data, object, partner);
            flowRawEnergy(object, partner);
        }
    }

private:
    static constexpr float MaxUsableFlowPerStep = 2.0f;
    static constexpr float MaxRawEnergyOfReceiver = 100.0f;

    __device__ __inline__ static void flowUsableEnergy(SimulationData& data, Object* object, Object* partner)
    {
        auto& cell = object->getCell();
        auto& partnerCell = partner->getCell();
        auto energy = cell.usableEnergy;
        auto partnerEnergy = partnerCell.usableEnergy;
        auto normalEnergy = cudaSimulationParameters.normalCellEnergy.baseValue.values[object->color];

        float amount = 0;
        if (energy < normalEnergy) {
            amount = energy > partnerEnergy ? (energy - partnerEnergy) / 2 : 0.0f;
        } else if (energy <= partnerEnergy && energy <= normalEnergy) {
            amount = 0;
        } else {
            auto building = isBuilding(object);
            auto partnerBuilding = isBuilding(partner);
            if (partnerBuilding && !building && energy > normalEnergy) {
                amount = energy - normalEnergy;
            } else if (building == partnerBuilding && energy > partnerEnergy) {
                amount = (energy - partnerEnergy) / 2;
            }
        }
        amount = fminf(amount, MaxUsableFlowPerStep);
        if (amount <= 0) {
            return;
        }
        auto minEnergy = ParameterCalculator::calcParameter(cudaSimulationParameters.minCellEnergy, data, object->pos, object->color);
        auto before = atomicAdd(&cell.usableEnergy, -amount);
        if (before < minEnergy) {
            atomicAdd(&cell.usableEnergy, amount);
        } else {
            atomicAdd(&partnerCell.usableEnergy, amount);
        }
    }

    __device__ __inline__ static void flowRawEnergy(Object* object, Object* partner)
    {
        auto& cell = object->getCell();
        auto& partnerCell = partner->getCell();
        if (cell.cellState != CellState_Ready || partnerCell.cellState != CellState_Ready || partnerCell.rawEnergy >= MaxRawEnergyOfReceiver
            || partnerCell.cellType != CellType_Digestor) {
            return;
        }
        auto const& maxConductivity = cudaSimulationParameters.digestorMaxRawEnergyConductivity.baseValue.values;
        auto partnerConductivity = partnerCell.cellTypeData.digestor.rawEnergyConductivity;
        auto capacity = 3 * maxConductivity[partner->color] * partnerConductivity;
        auto available = cell.rawEnergy;
        if (cell.cellType == CellType_Digestor) {
            auto conductivity = cell.cellTypeData.digestor.rawEnergyConductivity;
            capacity += 3 * maxConductivity[object->color] * conductivity;
            auto weight = 1 - conductivity;
            auto partnerWeight = 1 - partnerConductivity;
            if (weight == 0 && partnerWeight == 0) {
                weight = 1;
                partnerWeight = 1;
            }
            available = fmaxf(0.0f, cell.rawEnergy - weight * (cell.rawEnergy + partnerCell.rawEnergy) / (weight + partnerWeight));
        }
        auto amount = fminf(capacity, available);
        if (amount <= 0) {
            return;
        }
        auto before = atomicAdd(&cell.rawEnergy, -amount);
        if (before < 0) {
            atomicAdd(&cell.rawEnergy, amount);
            return;
        }
        auto partnerBefore = atomicAdd(&partnerCell.rawEnergy, amount);
        if (amount > 0.0001f) {
            auto foodColor = cell.getFoodColor();
            auto foodAmount = foodColor != NO_FOOD_COLOR ? amount * static_cast<float>(cell.foodShare) / 255 : 0.0f;
            FoodHelper::mixFood(partnerCell, partnerBefore, foodAmount, amount, foodColor);
        }
    }

    // Building: the constructor still has cells to build from the genome it reads.
    __device__ __inline__ static bool isBuilding(Object* object)
    {
        auto const& cell = object->getCell();
        if (cell.cellState != CellState_Ready || !cell.hasConstructor || !cell.creature) {
            return false;
        }
        auto offspring = cell.constructor.offspringCreature;
        auto genome = offspring ? offspring->genome : cell.creature->genome;
        return genome && !ConstructorHelper::isFinished(object, genome);
    }
};
