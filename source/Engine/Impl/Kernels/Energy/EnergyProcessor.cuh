#pragma once

#include <cfloat>

#include "Data/Description/ValueBounds.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Physics/WallSegmentTrace.cuh"

// How energy enters the world as energy particles: released energy, the radiation sources with their
// external inflow, and particles that turn into free cells; plus the particles' entries in the grids.
class EnergyProcessor
{
public:
    // Single thread.
    __device__ __inline__ static void calcActiveSources(SimulationData& data)
    {
        auto const& parameters = cudaSimulationParameters;
        auto& activeSources = data.activeRadiationSources;
        int numActive = 0;
        for (int source = 0; source < parameters.numSources; ++source) {
            auto const& pos = parameters.sourcePosition.sourceValues[source];
            if (parameters.numLayers == 0 || !ParameterCalculator::isCoveredByLayers(data, float2{pos.x, pos.y})) {
                activeSources.setActiveSource(numActive++, source);
            }
        }
        activeSources.setNumActiveSources(numActive);
    }

    __device__ __inline__ static void updateGrid(SimulationData& data)
    {
        auto& energies = data.entities.energies;
        data.energyParticleGrid.set_block(energies, calcBlockPartition(energies.getNumOrigEntries()));
    }

    __device__ __inline__ static void fillDensityGrid(SimulationData& data)
    {
        auto& energies = data.entities.energies;
        auto partition = calcSystemThreadPartition(energies.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            energies.prefetchForLaterThread(index, partition.endIndex);
            if (auto particle = energies.at(index)) {
                data.densityGrid.addEnergyParticle(particle->pos, particle->energy);
            }
        }
    }

    // Releases energy as one particle, inside a radiation source drawn by relative strength or else at pos;
    // the backflow share goes to the external pool as long as the pool stays within its limit, and so does
    // what finds no room for a particle, so that no energy is lost.
    __device__ __inline__ static void createEnergyParticle(SimulationData& data, float2 pos, float2 vel, int color, float energy)
    {
        auto const& parameters = cudaSimulationParameters;
        auto const& activeSources = data.activeRadiationSources;
        auto numActive = activeSources.getNumActiveSources();
        float strengthSum = 0;
        for (int i = 0; i < numActive; ++i) {
            strengthSum += parameters.sourceRelativeStrength.sourceValues[activeSources.getActiveSource(i)].value;
        }
        if (numActive > 0 && strengthSum > 0) {
            auto r = data.numberGen1.random();
            float runningSum = 0;
            for (int i = 0; i < numActive; ++i) {
                auto source = activeSources.getActiveSource(i);
                runningSum += parameters.sourceRelativeStrength.sourceValues[source].value;
                if (r <= runningSum) {
                    calcPositionAndVelocityInSource(data, source, pos, vel);
                    break;
                }
            }
        }
        data.worldGeometry.correctPosition(pos);

        auto backflow = parameters.externalEnergyBackflow.baseValue.values[color];
        if (backflow > 0) {
            auto backflowEnergy = static_cast<double>(energy * backflow);
            auto old = atomicAdd(data.externalEnergy, backflowEnergy);
            if (old + backflowEnergy > static_cast<double>(parameters.externalEnergyBackflowLimit.baseValue)) {
                atomicAdd(data.externalEnergy, -backflowEnergy);
                backflow = 0;
            }
        }
        auto particleEnergy = energy * (1.0f - backflow);
        if (particleEnergy > MinEnergy) {
            EntityFactory factory;
            factory.init(data);
            // A particle holds no more than a stored energy may; an object's usable and raw energy together can.
            while (particleEnergy > ValueBounds::MaxEnergy) {
                createEnergyOrReturnToPool(data, factory, pos, vel, ValueBounds::MaxEnergy, color);
                particleEnergy -= ValueBounds::MaxEnergy;
            }
            createEnergyOrReturnToPool(data, factory, pos, vel, particleEnergy, color);
        }
    }

    __device__ __inline__ static void calcPositionAndVelocityInSource(SimulationData& data, int source, float2& pos, float2& vel)
    {
        auto const& parameters = cudaSimulationParameters;
        auto const& sourcePos = parameters.sourcePosition.sourceValues[source];
        auto const& radiationAngle = parameters.sourceRadiationAngle.sourceValues[source];
        auto& numberGen = data.numberGen1;
        float2 offset{0, 0};
        float2 direction{0, 0};
        switch (parameters.sourceShape.sourceValues[source]) {
        case SourceShape_Circular: {
            auto radius = fmaxf(1.0f, parameters.sourceRadius.sourceValues[source]);
            for (int draw = 0; draw < MaxOffsetDraws; ++draw) {
                offset.x = 2 * radius * numberGen.random() - radius;
                offset.y = 2 * radius * numberGen.random() - radius;
                if (CudaMath::length(offset) <= radius) {
                    break;
                }
            }
            direction = radiationAngle.enabled ? CudaMath::unitVectorOfAngle(radiationAngle.value) : CudaMath::getNormalized(offset);
        } break;
        case SourceShape_Rectangular: {
            auto width = parameters.sourceSize.sourceValues[source].x;
            auto height = parameters.sourceSize.sourceValues[source].y;
            offset.x = numberGen.random() * width - width / 2;
            offset.y = numberGen.random() * height - height / 2;
            direction = radiationAngle.enabled ? CudaMath::unitVectorOfAngle(radiationAngle.value) : calcDirectionAwayFromRect(offset, width, height);
        } break;
        default:
            pos = float2{sourcePos.x, sourcePos.y};
            vel = float2{0, 0};
            return;
        }
        pos = float2{sourcePos.x, sourcePos.y} + offset;
        vel = direction * (0.5f + 0.5f * numberGen.random());
    }

    // The pool never ends below 0: what was taken beyond its content is given back.
    __device__ __inline__ static float takeExternalEnergy(SimulationData& data, float amount)
    {
        if (*data.externalEnergy >= static_cast<double>(FLT_MAX)) {
            return amount;
        }
        auto old = atomicAdd(data.externalEnergy, -static_cast<double>(amount));
        if (old >= static_cast<double>(amount)) {
            return amount;
        }
        auto available = old > 0 ? old : 0.0;
        atomicAdd(data.externalEnergy, static_cast<double>(amount) - available);
        return static_cast<float>(available);
    }

    __device__ __inline__ static void provideExternalEnergyForSources(SimulationData& data)
    {
        auto const& parameters = cudaSimulationParameters;
        float inflowSum = 0;
        for (int color = 0; color < MAX_COLORS; ++color) {
            inflowSum += parameters.externalEnergyInflowForSources.baseValue.values[color];
        }
        if (inflowSum < MinEnergy) {
            return;
        }
        auto partition = calcSystemThreadPartition(data.activeRadiationSources.getNumActiveSources());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto source = data.activeRadiationSources.getActiveSource(index);
            for (int color = 0; color < MAX_COLORS; ++color) {
                auto amount = parameters.sourceRelativeStrength.sourceValues[source].value * parameters.externalEnergyInflowForSources.baseValue.values[color];
                if (amount < MinEnergy) {
                    continue;
                }
                auto granted = takeExternalEnergy(data, amount);
                if (granted >= MinEnergy) {
                    emitFromSource(data, source, color, granted);
                }
            }
        }
    }

    __device__ __inline__ static void transformIntoFreeCells(SimulationData& data)
    {
        auto const& parameters = cudaSimulationParameters;
        if (!parameters.energyToCellFreeTransformation.baseValue) {
            return;
        }
        auto& energies = data.entities.energies;
        auto partition = calcSystemThreadPartition(energies.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            auto& slot = energies.at(index);
            auto particle = slot;
            if (!particle || particle->energy < parameters.normalCellEnergy.baseValue.values[particle->color]) {
                continue;
            }
            EntityFactory factory;
            factory.init(data);
            auto freeCell = factory.createFreeCell(particle->energy, particle->pos, particle->vel);
            if (!freeCell) {
                continue;
            }
            freeCell->color = particle->color;
            slot = nullptr;
        }
    }

    // Pays an energy cost of a cell function by releasing it as an energy particle; a cell below 1 usable
    // energy pays nothing.
    __device__ __inline__ static void radiate(SimulationData& data, Object* object, float amount)
    {
        auto& usableEnergy = object->getCell().usableEnergy;
        auto taken = fminf(atomicAdd(&usableEnergy, 0.0f), amount);
        auto before = atomicAdd(&usableEnergy, -taken);
        if (before < 1.0f) {
            atomicAdd(&usableEnergy, taken);
            return;
        }
        auto r1 = data.numberGen1.random();
        auto r2 = data.numberGen1.random();
        auto vel = object->vel + float2{(r1 - 0.5f) * 0.5f, (r2 - 0.5f) * 0.5f};
        auto pos = WallSegmentTrace::moveUpToWalls(data, object->pos, CudaMath::getNormalized(vel) * 1.5f - vel);
        createEnergyParticle(data, pos, vel, object->color, taken);
    }

private:
    static constexpr float MinEnergy = 0.0001f;
    static constexpr int MaxOffsetDraws = 10;
    static constexpr int MaxParticlesPerInflow = 1000;
    static constexpr int SourceShape_Circular = 0;
    static constexpr int SourceShape_Rectangular = 1;

    __device__ __inline__ static void
    createEnergyOrReturnToPool(SimulationData& data, EntityFactory& factory, float2 const& pos, float2 const& vel, float energy, int color)
    {
        if (!factory.createEnergy(pos, vel, energy, static_cast<uint8_t>(color))) {
            atomicAdd(data.externalEnergy, static_cast<double>(energy));
        }
    }

    // Splits the granted energy into particles of about 10 units, created without backflow.
    __device__ __inline__ static void emitFromSource(SimulationData& data, int source, int color, float energy)
    {
        auto numParticles = static_cast<int>(energy / 10);
        numParticles = numParticles < 1 ? 1 : (numParticles > MaxParticlesPerInflow ? MaxParticlesPerInflow : numParticles);
        EntityFactory factory;
        factory.init(data);
        for (int i = 0; i < numParticles; ++i) {
            float2 pos, vel;
            calcPositionAndVelocityInSource(data, source, pos, vel);
            data.worldGeometry.correctPosition(pos);
            createEnergyOrReturnToPool(data, factory, pos, vel, energy / numParticles, color);
        }
    }

    // Near a corner the direction points away from a point m inside it (m = half the shorter side);
    // elsewhere it points out of the nearest side (not normalised).
    __device__ __inline__ static float2 calcDirectionAwayFromRect(float2 const& offset, float width, float height)
    {
        auto m = fminf(width, height) / 2;
        float2 const corners[4] = {{-width / 2, -height / 2}, {width / 2, -height / 2}, {-width / 2, height / 2}, {width / 2, height / 2}};
        for (auto const& corner : corners) {
            if (CudaMath::lengthMax(offset - corner) <= m) {
                float2 inner{corner.x + (corner.x < 0 ? m : -m), corner.y + (corner.y < 0 ? m : -m)};
                return CudaMath::getNormalized(offset - inner);
            }
        }
        auto left = offset.x + width / 2;
        auto right = width / 2 - offset.x;
        auto top = offset.y + height / 2;
        auto bottom = height / 2 - offset.y;
        float2 result{0, 0};
        if (offset.x > 0 && right <= fminf(top, bottom)) {
            result.x = 1;
        } else if (offset.x <= 0 && left <= fminf(top, bottom)) {
            result.x = -1;
        }
        if (offset.y > 0 && bottom <= fminf(left, right)) {
            result.y = 1;
        } else if (offset.y <= 0 && top <= fminf(left, right)) {
            result.y = -1;
        }
        return result;
    }
};
