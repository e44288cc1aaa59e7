#pragma once

#include "Data/Description/ValueBounds.h"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/SystemDoubleLock.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/VelocityBound.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyCapacity.cuh"
#include "Engine/Impl/Kernels/Energy/FoodHelper.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "WallSegmentTrace.cuh"

// Energy particles fly straight, bounce off the connections between solids, merge when two meet and are
// absorbed by free cells and cells. Particles with no solid near their path move in a cheap first pass;
// the others are traced against the moving connection segments by tiles of 8 lanes in a second kernel.
class EnergyParticleMotionProcessor
{
public:
    __device__ __inline__ static void moveParticlesFarFromSolids(SimulationData& data)
    {
        auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;
        auto& energies = data.entities.energies;
        auto partition = calcSystemThreadPartition(energies.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            energies.prefetchForLaterThread(index, partition.endIndex);
            auto particle = energies.at(index);
            if (!particle) {
                continue;
            }
            auto step = particle->vel * timestepSize;
            auto center = particle->pos + step / 2;
            // A step longer than one scan covers is traced in pieces by the second pass.
            if (!WallSegmentTrace::fitsOneScan(data, step) || data.solidGrid.hasSolid(center, WallSegmentTrace::calcScanRadius(data, step))) {
                data.particlesNearSolids.tryAddEntry(index);
                continue;
            }
            particle->pos += step;
            data.worldGeometry.correctPosition(particle->pos);
            mergeOrAbsorb(data, index);
        }
    }

    // Blocks of 128 threads; each tile of 8 consecutive lanes moves one particle of the near-solid list.
    __device__ __inline__ static void moveParticlesNearSolids(SimulationData& data)
    {
        auto& list = data.particlesNearSolids;
        auto numEntries = list.getNumEntries();
        // The tile of a block's first thread is its first entry.
        if (endsThisAndLaterBlocks(isBlockPastSystemThreadPartition(numEntries * TileSize))) {
            return;
        }
        auto globalThread = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
        auto numTiles = static_cast<int>(gridDim.x * blockDim.x) / TileSize;
        for (int entry = globalThread / TileSize; entry < numEntries; entry += numTiles) {
            moveParticleAndBounceOffSolids(data, list.at(entry));
        }
    }

    __device__ __inline__ static void mergeOrAbsorb(SimulationData& data, int particleIndex)
    {
        auto particle = data.entities.energies.at(particleIndex);
        auto other = data.energyParticleGrid.get(particle->pos);
        if (other && other != particle
            && CudaMath::lengthSquared(data.worldGeometry.getCorrectedDirection(particle->pos - other->pos)) < MergeDistanceSquared) {
            mergeParticleInto(data, particleIndex, other);
            return;
        }
        absorbIntoObject(data, particleIndex);
    }

    __device__ __inline__ static void splitHighEnergyParticles(SimulationData& data)
    {
        auto& energies = data.entities.energies;
        auto partition = calcSystemThreadPartition(energies.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            energies.prefetchForLaterThread(index, partition.endIndex);
            auto particle = energies.at(index);
            if (!particle) {
                continue;
            }
            auto random = data.numberGen1.random();
            if (random >= SplitProbability || particle->energy <= cudaSimulationParameters.minimumSplitEnergy.baseValue.values[particle->color]) {
                continue;
            }
            auto energy = particle->energy / 2;
            auto direction = CudaMath::unitVectorOfAngle(360 * random);
            auto newPos = WallSegmentTrace::moveUpToWalls(data, particle->pos, direction / 5);
            data.worldGeometry.correctPosition(newPos);
            auto kick = direction * (0.5f / (energy + 1));
            EntityFactory factory;
            factory.init(data);
            // Without room for the second half the particle stays whole.
            if (!factory.createEnergy(newPos, particle->vel + kick, energy, particle->color)) {
                continue;
            }
            particle->energy = energy;
            particle->pos = WallSegmentTrace::moveUpToWalls(data, particle->pos, -direction / 5);
            particle->vel = boundVelocity(particle->vel - kick);
        }
    }

private:
    static constexpr int TileSize = 8;
    static constexpr int MaxBounces = 3;
    static constexpr float NoHit = WallSegmentTrace::NoHit;
    static constexpr float MergeDistanceSquared = 0.5f;
    static constexpr float SplitProbability = 0.01f;

    __device__ __inline__ static void moveParticleAndBounceOffSolids(SimulationData& data, int particleIndex)
    {
        auto lane = static_cast<int>(threadIdx.x % 32);
        auto laneInTile = lane % TileSize;
        auto tileMask = 0xffu << (lane - laneInTile);
        auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;

        auto particle = data.entities.energies.at(particleIndex);
        // The tile traces the path that lane 0 moves the particle along: a merge into this particle may change
        // its velocity while the lanes read it, and a lane tracing another path would miss the wall it crosses.
        auto pos = broadcastFromFirstLane(particle->pos, tileMask);
        auto vel = broadcastFromFirstLane(particle->vel, tileMask);
        auto remainingTime = timestepSize;
        auto bounced = false;
        // A path longer than one scan can cover is traced piece by piece; only a hit counts as a bounce.
        for (int bounce = 0; bounce < MaxBounces && remainingTime > 0;) {
            auto tracedTime = calcTracedTime(data, vel, remainingTime);
            auto hit = findFirstConnectionHit(data, pos, vel, timestepSize - remainingTime, tracedTime, laneInTile);

            auto bestT = hit.t;
            for (int offset = TileSize / 2; offset > 0; offset /= 2) {
                bestT = fminf(bestT, __shfl_xor_sync(tileMask, bestT, offset, TileSize));
            }
            if (bestT == NoHit) {
                pos += vel * tracedTime;
                remainingTime = tracedTime < remainingTime ? remainingTime - tracedTime : 0.0f;
                continue;
            }
            auto holders = __ballot_sync(tileMask, hit.t == bestT) & tileMask;
            auto sourceLane = __ffs(static_cast<int>(holders)) - 1 - (lane - laneInTile);
            float2 normal{__shfl_sync(tileMask, hit.normal.x, sourceLane, TileSize), __shfl_sync(tileMask, hit.normal.y, sourceLane, TileSize)};
            float2 segmentVelocity{
                __shfl_sync(tileMask, hit.segmentVelocity.x, sourceLane, TileSize), __shfl_sync(tileMask, hit.segmentVelocity.y, sourceLane, TileSize)};

            WallHit const first{bestT, normal, segmentVelocity};
            pos += vel * (tracedTime * bestT) + WallSegmentTrace::calcStopOffset((vel - segmentVelocity) * tracedTime, first);
            vel = WallSegmentTrace::reflect(vel, first);
            remainingTime -= tracedTime * bestT;
            bounced = true;
            ++bounce;
        }
        if (laneInTile == 0) {
            particle->pos = pos;
            if (bounced) {
                particle->vel = boundVelocity(vel);
            }
            data.worldGeometry.correctPosition(particle->pos);
            mergeOrAbsorb(data, particleIndex);
        }
        __syncwarp(tileMask);
    }

    __device__ __inline__ static float2 broadcastFromFirstLane(float2 const& value, unsigned int tileMask)
    {
        return {__shfl_sync(tileMask, value.x, 0, TileSize), __shfl_sync(tileMask, value.y, 0, TileSize)};
    }

    // The time of the next piece of the path: all that remains, or as much as one scan covers.
    __device__ __inline__ static float calcTracedTime(SimulationData& data, float2 const& vel, float remainingTime)
    {
        auto speed = CudaMath::length(vel);
        auto maxLength = WallSegmentTrace::calcMaxTracedLength(data);
        return speed * remainingTime > maxLength ? maxLength / speed : remainingTime;
    }

    // The earliest hit of the lane's share of the scanned cells within tracedTime from usedTime on; the segments
    // move with their ends during the step.
    __device__ __inline__ static WallHit
    findFirstConnectionHit(SimulationData& data, float2 const& pos, float2 const& vel, float usedTime, float tracedTime, int laneInTile)
    {
        auto const& geometry = data.worldGeometry;
        auto step = vel * tracedTime;
        WallHit result{NoHit, {0, 0}, {0, 0}};
        WallSegmentTrace::forEachSegmentNear<false>(
            data, pos + step / 2, WallSegmentTrace::calcScanRadius(data, step), laneInTile, TileSize, [&](Object* solid, Object* other) {
                auto toStart = geometry.getCorrectedDirection(solid->pos - pos) + solid->vel * usedTime;
                auto segment = geometry.getCorrectedDirection(other->pos - solid->pos) + (other->vel - solid->vel) * usedTime;
                auto relativeStep = (vel - (solid->vel + other->vel) / 2) * tracedTime;
                auto hit = WallSegmentTrace::calcHit(toStart, segment, relativeStep, solid->vel, other->vel);
                if (hit.t < result.t && CudaMath::dot(vel - hit.segmentVelocity, hit.normal) < 0) {
                    result = hit;
                }
            });
        return result;
    }

    __device__ __inline__ static void mergeParticleInto(SimulationData& data, int particleIndex, Energy* target)
    {
        auto particle = data.entities.energies.at(particleIndex);
        SystemDoubleLock lock;
        lock.init(&particle->lock, &target->lock);
        if (!lock.tryLock()) {
            return;
        }
        // Particles merge only into one that a stored energy can hold.
        if (particle->energy > 0.0001f && target->energy > 0.0001f && particle->energy + target->energy <= ValueBounds::MaxEnergy) {
            auto weight = particle->energy / (particle->energy + target->energy);
            target->vel = boundVelocity(particle->vel * weight + target->vel * (1 - weight));
            target->energy += particle->energy;
            target->lastAbsorber = nullptr;
            particle->energy = 0;
            data.entities.energies.at(particleIndex) = nullptr;
        }
        lock.releaseLock();
    }

    __device__ __inline__ static void absorbIntoObject(SimulationData& data, int particleIndex)
    {
        auto particle = data.entities.energies.at(particleIndex);
        auto object = data.objectGrid.getFirst(particle->pos + particle->vel);
        if (!object || object->type == ObjectType_Solid || object->type == ObjectType_Fluid) {
            return;
        }
        auto isCell = object->type == ObjectType_Cell;
        if (object->isStatic() && !(isCell && object->getCell().cellType == CellType_Digestor)) {
            return;
        }
        if (object == particle->lastAbsorber || (isCell && object->getCell().cellState == CellState_UnderConstruction)) {
            return;
        }
        auto factor = ParameterCalculator::calcParameter(cudaSimulationParameters.radiationAbsorptionFactor, data, object->pos, object->color);
        if (factor < 0.0001f) {
            return;
        }
        if (!object->tryLock()) {
            return;
        }
        if (!particle->tryLock()) {
            object->releaseLock();
            return;
        }
        auto amount = particle->energy < 0.01f ? particle->energy : particle->energy * factor;
        // The object takes no more than its stored energy can hold; the rest stays in the particle.
        auto const stored = isCell ? object->getCell().rawEnergy : object->typeData.freeCell.energy;
        amount = fminf(amount, EnergyCapacity::getRoom(stored));
        if (isCell) {
            auto& cell = object->getCell();
            FoodHelper::mixFood(cell, cell.rawEnergy, 0, amount, NO_FOOD_COLOR);
            cell.rawEnergy += amount;
        } else {
            object->typeData.freeCell.energy += amount;
        }
        particle->energy -= amount;
        if (particle->energy < 0.0001f) {
            data.entities.energies.at(particleIndex) = nullptr;
        } else {
            particle->lastAbsorber = object;
        }
        particle->releaseLock();
        object->releaseLock();
    }
};
