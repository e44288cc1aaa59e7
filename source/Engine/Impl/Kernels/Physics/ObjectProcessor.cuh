#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "WallSegmentTrace.cuh"

// Per-object work at the start of a time step: scratch reset, grid insertion, radiation and density.
class ObjectProcessor
{
public:
    __device__ __inline__ static void init(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex, ObjectRecordPart::Tag);
            data.objectGrid.resetRecordLink(index);
            if (auto object = objects.at(index)) {
                object->tag = 0;
            }
        }
    }

    // The part of init that a time step needs ahead of the grids (ObjectGridResetsLinksAhead): the fluid
    // kernel zeroes the force word of each object as the step's first writer of it.
    __device__ __inline__ static void resetGridLinks(SimulationData& data)
    {
        auto partition = calcSystemThreadPartition(data.entities.objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            data.objectGrid.resetRecordLink(index);
        }
    }

    // Inlined: in the single-thread form most lanes only pass through.
    __device__ __forceinline__ static void updateGrids(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto blockPartition = calcBlockPartition(objects.getNumOrigEntries());
        data.objectGrid.set_block(objects, blockPartition);
        data.solidGrid.set_block(objects, blockPartition);
    }

    // The object kinds of the time step, by the block partition of the grids: the block has just read the
    // part of each of its records that holds them. In the single-thread form lane 0 takes its warp's share,
    // as in the grids' insertion, and the other lanes pass at once.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __inline__ static void recordKinds(SimulationData& data)
    {
        if constexpr (Form == WarpForm::SingleThread) {
            if (threadIdx.x % 32 != 0) {
                return;
            }
        }
        auto& objects = data.entities.objects;
        auto blockPartition = calcBlockPartition(objects.getNumOrigEntries());
        auto threadPartition = Form == WarpForm::Lanes ? calcThreadBlockPartition(blockPartition.numElements)
                                                       : calcWarpShareOfThreadBlockPartition(blockPartition.numElements);
        uint8_t written = 0;
        for (int i = threadPartition.startIndex; i <= threadPartition.endIndex; ++i) {
            auto index = blockPartition.startIndex + i;
            written |= data.objectKinds.write(index, objects.at(index));
        }
        data.objectKinds.addToRecordedKinds(written);
    }

    // Cells and free cells emit a part of their energy as an energy particle now and then. Most threads pass
    // here without an object to radiate, so only the loop is inlined.
    __device__ __forceinline__ static void radiation(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto cellsAndFreeCells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell | ObjectKind_FreeCell);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cellsAndFreeCells.mayMatch(index)) {
                continue;
            }
            cellsAndFreeCells.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Kind);
            auto object = objects.at(index);
            if (!object || object->isStatic() || object->type == ObjectType_Solid || object->type == ObjectType_Fluid) {
                continue;
            }
            if (data.numberGen1.randomForAllThreads() > RadiationProbability) {
                continue;
            }
            radiate(data, object);
        }
    }

    __device__ __inline__ static void clearDensityGrid(SimulationData& data)
    {
        auto partition = calcSystemThreadPartition(data.densityGrid.height);
        for (int row = partition.startIndex; row <= partition.endIndex; row += partition.stride) {
            data.densityGrid.clearRow(row);
        }
    }

    __device__ __inline__ static void fillDensityGrid(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto freeCells = data.objectKinds.getFilterForAnyOf(ObjectKind_FreeCell);
        auto const numObjects = objects.getNumOrigEntries();
        // Every thread of the fluid kernel comes here, most without an object of their own.
        if (!freeCells.mayMatchBelow(numObjects)) {
            return;
        }
        auto partition = calcSystemThreadPartition(numObjects);
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!freeCells.mayMatch(index)) {
                continue;
            }
            freeCells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (object && object->type == ObjectType_FreeCell) {
                data.densityGrid.addFreeCell(object->pos, object->color);
            }
        }
    }

    __device__ __inline__ static void resetDensity(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            objects.prefetchForLaterThread(index, partition.endIndex);
            if (auto object = objects.at(index)) {
                object->density = 1.0f;
            }
        }
    }

private:
    static constexpr float RadiationProbability = 0.03f;

    __device__ __inline__ static void radiate(SimulationData& data, Object* object)
    {
        auto const& parameters = cudaSimulationParameters;
        auto isCell = object->type == ObjectType_Cell;
        auto usableEnergy = isCell ? object->getCell().usableEnergy : 0.0f;
        auto rawEnergy = isCell ? object->getCell().rawEnergy : object->typeData.freeCell.energy;
        auto age = isCell ? object->getCell().age : object->typeData.freeCell.age;
        int color = object->color;

        auto type2Strength = parameters.radiationType2Strength.baseValue.values[color];
        auto type2Threshold = parameters.radiationType2Threshold.baseValue.values[color];
        auto usableRate = usableEnergy > type2Threshold ? type2Strength : 0.0f;
        auto rawRate = rawEnergy > type2Threshold ? type2Strength : 0.0f;
        if (age > static_cast<uint32_t>(parameters.radiationType1MinimumAge.baseValue.values[color])) {
            auto type1Strength = ParameterCalculator::calcParameter(parameters.radiationType1Strength, data, object->pos, color);
            usableRate += type1Strength;
            rawRate += type1Strength;
        }
        auto usableAmount = calcRadiatedAmount(data, usableEnergy, usableRate);
        auto rawAmount = calcRadiatedAmount(data, rawEnergy, rawRate);
        if (usableAmount <= 0 && rawAmount <= 0) {
            return;
        }

        auto vel = object->vel + CudaMath::unitVectorOfAngle(360.0f * data.numberGen1.random()) * 0.5f;
        auto pos = WallSegmentTrace::moveUpToWalls(data, object->pos, CudaMath::getNormalized(vel) * 1.5f - vel);
        EnergyProcessor::createEnergyParticle(data, pos, vel, color, usableAmount + rawAmount);

        if (isCell) {
            object->getCell().usableEnergy -= usableAmount;
            object->getCell().rawEnergy -= rawAmount;
        } else {
            object->typeData.freeCell.energy -= rawAmount;
        }
    }

    // Rates are per step of radiation, which happens with RadiationProbability; the object keeps 1 unit.
    __device__ __inline__ static float calcRadiatedAmount(SimulationData& data, float energy, float rate)
    {
        auto amount = fminf(2 * data.numberGen1.random() * energy * rate / RadiationProbability, energy - 1);
        return fmaxf(0.0f, amount);
    }
};
