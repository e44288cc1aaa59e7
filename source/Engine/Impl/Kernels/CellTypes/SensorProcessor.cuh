#pragma once

#include <cmath>

#include "DistanceSignal.cuh"
#include "Engine/Impl/Kernels/Core/AtomicHelpers.cuh"
#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Physics/DensityGrid.cuh"
#include "Engine/Impl/Kernels/Physics/ObjectGridWalk.cuh"
#include "Engine/Impl/Kernels/Physics/SolidGrid.cuh"
#include "NeuronProcessor.cuh"

// Casts 64 rays around the sensor, samples them every 8 units and publishes the closest match (energy,
// solid, free cells or foreign creature cells) in channels #0 to #3. One block per sensor: the threads
// scan, thread 0 decides. Matches are reduced as packed 64-bit keys by atomic minimum, so ties resolve by
// the packed order (distance, density, angle code, creature id part), not by thread order.
class SensorProcessor
{
public:
    // Every thread of the block calls it.
    __device__ __inline__ static void process(SimulationData& data)
    {
        auto& operations = data.cellTypeLists[CellType_Sensor];
        auto partition = calcBlockPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
            processCell(data, operations.at(index).cell);
        }
    }

    // Detections live for one cycle; a creature with many cells is reset many times.
    __device__ __inline__ static void resetSensorDetections(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto cells = data.objectKinds.getFilterForAnyOf(ObjectKind_Cell);
        auto partition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!cells.mayMatch(index)) {
                continue;
            }
            cells.prefetchForLaterThread(objects, index, partition.endIndex, {0, 0});
            auto object = objects.at(index);
            if (object && object->type == ObjectType_Cell && object->getCell().creature) {
                object->getCell().creature->numDetections = 0;
            }
        }
    }

private:
    static constexpr uint64_t NoMatch = 0xffffffffffffffffull;
    static constexpr int NumRays = 64;
    static constexpr float SampleDistance = 8.0f;
    static constexpr int MaxOwnCells = 81;
    static constexpr float OwnBodyRadius = 4.0f;
    static constexpr float OwnBodyRayLength = 10.0f;
    static constexpr float SolidProximity = 0.75f;
    static constexpr int NearRange = 8;
    static constexpr int RelocationWindow = 64;
    static constexpr float DetectionRadius = 4.0f;
    static constexpr int MaxDetectedCreatures = 4;
    static constexpr int BisectionSteps = 6;

    struct ScanState
    {
        uint64_t bestKey;
        Object* ownCells[MaxOwnCells];
        int numOwnCells;
        float startAngle;
    };

    struct Match
    {
        float distance;
        float density;
        float2 direction;
    };

    __device__ __inline__ static Sensor& getSensor(Object* object) { return object->getCell().cellTypeData.sensor; }

    __device__ __inline__ static void processCell(SimulationData& data, Object* object)
    {
        __shared__ bool triggered;
        __shared__ ScanState state;
        if (threadIdx.x == 0) {
            triggered = NeuronProcessor::isAutoOrManuallyTriggered(data, object, getSensor(object).autoTrigger)
                && object->getCell().frontAngle != VALUE_NOT_SET_FLOAT;
        }
        __syncthreads();
        if (!triggered) {
            __syncthreads();
            return;
        }
        processDetection(data, object, state);
        __syncthreads();
        auto const& sensor = getSensor(object);
        if (sensor.tagForAttackers && sensor.mode == SensorMode_DetectCreature && sensor.lastMatch.present) {
            registerDetections(data, object);
        }
        __syncthreads();
    }

    __device__ __inline__ static void processDetection(SimulationData& data, Object* object, ScanState& state)
    {
        if (object->getCell().neuralActivity[0] < -0.0001f && getSensor(object).lastMatch.present) {
            relocateLastMatch(data, object, state);
        } else {
            initialScan(data, object, state);
        }
    }

    __device__ __inline__ static float getMaxRange(Object* object)
    {
        return fminf(static_cast<float>(getSensor(object).maxRange), cudaSimulationParameters.sensorRadius.baseValue.values[object->color]);
    }

    // Packing

    __device__ __inline__ static uint64_t pack(float distance, float density, float2 const& direction, uint16_t creatureIdPart)
    {
        auto distanceBits = static_cast<uint64_t>(fminf(distance * 64, 65535.0f));
        auto densityBits = static_cast<uint64_t>(fminf(fmaxf(density, 0.0f) * 100, 65535.0f));
        auto angle = CudaMath::getNormalizedAngle(CudaMath::angleOfVector(direction), -180.0f);
        auto angleCode = static_cast<int>(angle / 180 * 32768);
        angleCode = angleCode > 32767 ? 32767 : angleCode;
        auto angleBits = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(angleCode)));
        return (distanceBits << 48) | (densityBits << 32) | (angleBits << 16) | creatureIdPart;
    }

    __device__ __inline__ static Match unpack(uint64_t key)
    {
        Match result;
        result.distance = static_cast<float>(key >> 48) / 64;
        result.density = static_cast<float>((key >> 32) & 0xffff) / 100;
        auto angleCode = static_cast<int16_t>(static_cast<uint16_t>((key >> 16) & 0xffff));
        result.direction = CudaMath::unitVectorOfAngle(static_cast<float>(angleCode) / 32768 * 180);
        return result;
    }

    __device__ __inline__ static bool isBeyondBestMatch(ScanState const& state, float distance)
    {
        return distance * 64 >= static_cast<float>(state.bestKey >> 48) + 1;
    }

    // Publishing (thread 0)

    __device__ __inline__ static void writeSignal(SimulationData& data, Object* object, Match const& match)
    {
        auto& cell = object->getCell();
        cell.neuralActivity[0] = 1;
        cell.neuralActivity[1] = ObjectConnectionProcessor::convertAbsoluteDirectionToAngleSignal(data, object, match.direction);
        cell.neuralActivity[2] = fminf(1.0f, match.density);
        cell.neuralActivity[3] = DistanceSignal::encode(match.distance);
    }

    __device__ __inline__ static void publishMatch(SimulationData& data, Object* object, uint64_t key)
    {
        auto match = unpack(key);
        writeSignal(data, object, match);
        auto& sensor = getSensor(object);
        if (sensor.mode != SensorMode_DetectSolid) {
            sensor.lastMatch.present = true;
            sensor.lastMatch.creatureIdPart = static_cast<uint16_t>(key & 0xffff);
            sensor.lastMatch.pos = data.worldGeometry.getCorrectedPosition(object->pos + match.direction * match.distance);
        }
    }

    __device__ __inline__ static void publishNoMatch(Object* object)
    {
        getSensor(object).lastMatch.present = false;
        object->getCell().neuralActivity[0] = 0;
    }

    // Scanning

    __device__ __inline__ static void initialScan(SimulationData& data, Object* object, ScanState& state)
    {
        if (threadIdx.x == 0) {
            state.bestKey = NoMatch;
            state.numOwnCells = 0;
            state.startAngle = 360.0f * data.numberGen1.random();
        }
        __syncthreads();
        collectOwnCells(data, object, state);
        __syncthreads();
        if (threadIdx.x == 0 && state.numOwnCells > MaxOwnCells) {
            state.numOwnCells = MaxOwnCells;
        }
        __syncthreads();

        auto minRange = static_cast<float>(getSensor(object).minRange);
        auto maxRange = getMaxRange(object);
        switch (getSensor(object).mode) {
        case SensorMode_DetectSolid:
            scanSolid(data, object, state, maxRange);
            break;
        case SensorMode_DetectCreature:
            scanCreature(data, object, state, minRange, maxRange);
            break;
        default:
            scanRays(data, object, state, minRange, maxRange);
            break;
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            if (state.bestKey != NoMatch) {
                publishMatch(data, object, state.bestKey);
            } else {
                publishNoMatch(object);
            }
        }
    }

    __device__ __inline__ static void collectOwnCells(SimulationData& data, Object* object, ScanState& state)
    {
        auto x = floorInt(object->pos.x);
        auto y = floorInt(object->pos.y);
        for (int k = threadIdx.x; k < 81; k += blockDim.x) {
            ObjectGridWalk::executeForEachInCell(data.objectGrid, x + k % 9 - 4, y + k / 9 - 4, [&](Object* other) {
                if (other->type != ObjectType_Cell || other->getCell().creature != object->getCell().creature || other->detached() != object->detached()
                    || data.worldGeometry.getDistance(other->pos, object->pos) > OwnBodyRadius) {
                    return;
                }
                auto index = atomicAdd(&state.numOwnCells, 1);
                if (index < MaxOwnCells) {
                    state.ownCells[index] = other;
                }
            });
        }
    }

    __device__ __inline__ static float2 getRayDirection(ScanState const& state, int ray)
    {
        return CudaMath::unitVectorOfAngle(state.startAngle + static_cast<float>(ray) * 360.0f / NumRays);
    }

    // Connections of the own body near the sensor hide what lies behind them.
    __device__ __inline__ static bool
    isRayBlockedByCreatureConnections(SimulationData const& data, Object const* object, ScanState const& state, float2 const& direction)
    {
        auto start = object->pos;
        auto end = start + direction * OwnBodyRayLength;
        for (int i = 0; i < state.numOwnCells; ++i) {
            auto cell = state.ownCells[i];
            auto cellPos = start + data.worldGeometry.getCorrectedDirection(cell->pos - start);
            for (int c = 0; c < cell->numConnections; ++c) {
                auto partnerPos = cellPos + data.worldGeometry.getCorrectedDirection(cell->connections[c].object->pos - cell->pos);
                if (CudaMath::crossing(start, end, cellPos, partnerPos)) {
                    return true;
                }
            }
        }
        return false;
    }

    __device__ __inline__ static bool isRayBlockedBySolid(SimulationData const& data, float2 const& pos)
    {
        auto wrapped = data.worldGeometry.getCorrectedPosition(pos);
        return data.solidGrid.hasSolidNearBlockOf(wrapped) && data.solidGrid.hasSolid(wrapped, SolidProximity);
    }

    // First distance in (from, to] at which the ray meets a solid, refined by bisection; -1 for none.
    __device__ __inline__ static float findSolidAlongRay(SimulationData const& data, float2 const& origin, float2 const& direction, float from, float to)
    {
        for (auto d = from + 1; d < to + 1; d += 1) {
            auto distance = fminf(d, to);
            if (isRayBlockedBySolid(data, origin + direction * distance)) {
                auto free = distance - 1 > from ? distance - 1 : from;
                auto hit = distance;
                for (int step = 0; step < BisectionSteps; ++step) {
                    auto middle = (free + hit) / 2;
                    if (isRayBlockedBySolid(data, origin + direction * middle)) {
                        hit = middle;
                    } else {
                        free = middle;
                    }
                }
                return hit;
            }
        }
        return -1;
    }

    __device__ __inline__ static float calcFreeRayLength(SimulationData const& data, float2 const& origin, float2 const& direction, float maxRange)
    {
        if (isRayBlockedBySolid(data, origin)) {
            return 0;
        }
        return findSolidAlongRay(data, origin, direction, 0, maxRange);
    }

    __device__ __inline__ static void scanSolid(SimulationData& data, Object* object, ScanState& state, float maxRange)
    {
        for (int ray = threadIdx.x; ray < NumRays; ray += blockDim.x) {
            auto direction = getRayDirection(state, ray);
            auto freeLength = calcFreeRayLength(data, object->pos, direction, maxRange);
            if (freeLength >= 0 && freeLength <= maxRange) {
                kivoAtomicMin64(&state.bestKey, pack(freeLength, 1.0f, direction, 0));
            }
        }
    }

    // Energy, free-cell and creature rays: samples every 8 units from a random offset; a solid ends the ray.
    __device__ __inline__ static void scanRays(SimulationData& data, Object* object, ScanState& state, float minRange, float maxRange)
    {
        for (int ray = threadIdx.x; ray < NumRays; ray += blockDim.x) {
            auto direction = getRayDirection(state, ray);
            if (isRayBlockedByCreatureConnections(data, object, state, direction)) {
                continue;
            }
            auto previous = 0.0f;
            for (auto distance = SampleDistance * data.numberGen1.random(); distance <= maxRange; distance += SampleDistance) {
                if (isBeyondBestMatch(state, distance)) {
                    break;
                }
                if (findSolidAlongRay(data, object->pos, direction, previous, distance) >= 0) {
                    break;
                }
                previous = distance;
                if (distance <= minRange) {
                    continue;
                }
                auto samplePos = data.worldGeometry.getCorrectedPosition(object->pos + direction * distance);
                auto key = matchSample(data, object, samplePos, distance, direction);
                if (key != NoMatch) {
                    kivoAtomicMin64(&state.bestKey, key);
                }
            }
        }
    }

    __device__ __inline__ static uint64_t matchSample(SimulationData& data, Object* object, float2 const& pos, float distance, float2 const& direction)
    {
        auto const& sensor = getSensor(object);
        switch (sensor.mode) {
        case SensorMode_DetectEnergy:
            return matchEnergy(data, sensor, pos, distance, direction);
        case SensorMode_DetectFreeCell:
            return matchFreeCell(data, sensor, pos, distance, direction);
        case SensorMode_DetectCreature:
            return matchCreature(data, object, pos, distance, direction);
        default:
            return NoMatch;
        }
    }

    __device__ __inline__ static uint64_t matchEnergy(SimulationData& data, Sensor const& sensor, float2 const& pos, float distance, float2 const& direction)
    {
        auto density = data.densityGrid.getEnergyParticleDensity(pos);
        return density >= sensor.modeData.detectEnergy.minDensity ? pack(distance, density, direction, 0) : NoMatch;
    }

    __device__ __inline__ static uint64_t matchFreeCell(SimulationData& data, Sensor const& sensor, float2 const& pos, float distance, float2 const& direction)
    {
        auto const& mode = sensor.modeData.detectFreeCell;
        auto density = data.densityGrid.getFreeCellDensity(pos, mode.restrictToColors);
        return density >= mode.minDensity ? pack(distance, density, direction, 0) : NoMatch;
    }

    __device__ __inline__ static uint16_t getCreatureIdPart(Creature const* creature) { return static_cast<uint16_t>(creature->id & 0xffff); }

    __device__ __inline__ static uint64_t matchCreature(SimulationData& data, Object* object, float2 const& pos, float distance, float2 const& direction)
    {
        auto result = NoMatch;
        ObjectGridWalk::executeForEachInCell(data.objectGrid, floorInt(pos.x), floorInt(pos.y), [&](Object* other) {
            if (isMatchingCreature(object, other)) {
                auto creature = other->getCell().creature;
                auto key = pack(distance, calcCreatureDensityFromNumCells(creature->numCells), direction, getCreatureIdPart(creature));
                result = key < result ? key : result;
            }
        });
        return result;
    }

    __device__ __inline__ static bool isMatchingCreature(Object* object, Object const* other)
    {
        if (other->type != ObjectType_Cell || Cell::isSameCreature(object->getCell(), other->getCell())) {
            return false;
        }
        auto const& filter = getSensor(object).modeData.detectCreature;
        if (((filter.restrictToColors >> other->color) & 1) == 0) {
            return false;
        }
        auto creature = other->getCell().creature;
        if ((filter.minNumCells != 0 && creature->numCells < filter.minNumCells) || (filter.maxNumCells != 0 && creature->numCells > filter.maxNumCells)) {
            return false;
        }
        auto sameLineage = object->getCell().creature->isSameLineage(creature);
        return filter.restrictToLineage == 0 || (filter.restrictToLineage == 1 && sameLineage) || (filter.restrictToLineage == 2 && !sameLineage);
    }

    __device__ __inline__ static float calcCreatureDensityFromNumCells(uint32_t numCells)
    {
        if (numCells == 0) {
            return 0;
        }
        auto n = static_cast<float>(numCells < 8 ? 8 : numCells);
        return fminf(fmaxf(log2f(n / 30) * 0.25f + 0.5f, 0.0f), 1.0f);
    }

    __device__ __inline__ static void scanCreature(SimulationData& data, Object* object, ScanState& state, float minRange, float maxRange)
    {
        scanCreatureNearRange(data, object, state, minRange, maxRange);
        __syncthreads();
        if (state.bestKey == NoMatch) {
            scanRays(data, object, state, minRange, maxRange);
        }
    }

    __device__ __inline__ static void scanCreatureNearRange(SimulationData& data, Object* object, ScanState& state, float minRange, float maxRange)
    {
        auto x = floorInt(object->pos.x);
        auto y = floorInt(object->pos.y);
        auto side = 2 * NearRange + 1;
        for (int k = threadIdx.x; k < side * side; k += blockDim.x) {
            ObjectGridWalk::executeForEachInCell(data.objectGrid, x + k % side - NearRange, y + k / side - NearRange, [&](Object* other) {
                auto displacement = data.worldGeometry.getCorrectedDirection(other->pos - object->pos);
                auto distance = CudaMath::length(displacement);
                if (distance <= minRange || distance > maxRange || !isMatchingCreature(object, other)) {
                    return;
                }
                auto direction = CudaMath::getNormalized(displacement);
                if (isRayBlockedByCreatureConnections(data, object, state, direction) || findSolidAlongRay(data, object->pos, direction, 0, distance) >= 0) {
                    return;
                }
                auto creature = other->getCell().creature;
                kivoAtomicMin64(&state.bestKey, pack(distance, calcCreatureDensityFromNumCells(creature->numCells), direction, getCreatureIdPart(creature)));
            });
        }
    }

    // Follows the remembered match within the 64 x 64 window around it.
    __device__ __inline__ static void relocateLastMatch(SimulationData& data, Object* object, ScanState& state)
    {
        if (threadIdx.x == 0) {
            state.bestKey = NoMatch;
        }
        __syncthreads();
        auto const& sensor = getSensor(object);
        auto const& lastMatch = sensor.lastMatch;
        for (int column = threadIdx.x; column < RelocationWindow; column += blockDim.x) {
            for (int row = 0; row < RelocationWindow; ++row) {
                auto pos = data.worldGeometry.getCorrectedPosition(
                    lastMatch.pos + float2{static_cast<float>(column - RelocationWindow / 2), static_cast<float>(row - RelocationWindow / 2)});
                auto displacement = data.worldGeometry.getCorrectedDirection(pos - object->pos);
                auto distance = CudaMath::length(displacement);
                auto direction = CudaMath::getNormalized(displacement);
                auto key = NoMatch;
                switch (sensor.mode) {
                case SensorMode_DetectEnergy:
                    key = matchEnergy(data, sensor, pos, distance, direction);
                    break;
                case SensorMode_DetectFreeCell:
                    key = matchFreeCell(data, sensor, pos, distance, direction);
                    break;
                case SensorMode_DetectCreature:
                    key = matchLastMatchedCreature(data, lastMatch.creatureIdPart, pos, distance, direction);
                    break;
                default:
                    break;
                }
                if (key != NoMatch) {
                    kivoAtomicMin64(&state.bestKey, key);
                }
            }
        }
        __syncthreads();
        if (threadIdx.x == 0) {
            if (state.bestKey == NoMatch) {
                publishNoMatch(object);
                return;
            }
            auto match = unpack(state.bestKey);
            auto minRange = static_cast<float>(sensor.minRange);
            if (match.distance < minRange || match.distance > getMaxRange(object)
                || findSolidAlongRay(data, object->pos, match.direction, 0, match.distance) >= 0) {
                publishNoMatch(object);
            } else {
                publishMatch(data, object, state.bestKey);
            }
        }
    }

    __device__ __inline__ static uint64_t
    matchLastMatchedCreature(SimulationData& data, uint16_t creatureIdPart, float2 const& pos, float distance, float2 const& direction)
    {
        auto result = NoMatch;
        ObjectGridWalk::executeForEachInCell(data.objectGrid, floorInt(pos.x), floorInt(pos.y), [&](Object* other) {
            if (other->type != ObjectType_Cell || getCreatureIdPart(other->getCell().creature) != creatureIdPart) {
                return;
            }
            auto creature = other->getCell().creature;
            auto key = pack(distance, calcCreatureDensityFromNumCells(creature->numCells), direction, creatureIdPart);
            result = key < result ? key : result;
        });
        return result;
    }

    // Tagging detected creatures for the attackers of the own creature

    __device__ __inline__ static void registerDetections(SimulationData& data, Object* object)
    {
        __shared__ Creature* detected[MaxDetectedCreatures];
        __shared__ int numDetected;
        __shared__ uint32_t nearestKey;
        __shared__ Creature* nearestCreature;

        auto& sensor = getSensor(object);
        auto lastMatchIdPart = sensor.lastMatch.creatureIdPart;
        if (threadIdx.x == 0) {
            numDetected = 0;
        }
        for (int round = 0; round < MaxDetectedCreatures; ++round) {
            findNearestCreature(data, object, round == 0, lastMatchIdPart, detected, numDetected, nearestKey, nearestCreature);
            if (!nearestCreature) {
                if (round == 0) {
                    continue;
                }
                break;
            }
            if (threadIdx.x == 0) {
                registerDetection(data, nearestCreature, getCreatureIdPart(object->getCell().creature), sensor.modeData.detectCreature.restrictToColors);
                detected[numDetected++] = nearestCreature;
            }
            __syncthreads();
        }
        __syncthreads();
    }

    // The first round looks for the last matched creature, later rounds for any matching creature not yet
    // detected; all threads search, the result is shared after the barrier.
    __device__ __inline__ static void findNearestCreature(
        SimulationData& data,
        Object* object,
        bool lastMatchedOnly,
        uint16_t lastMatchIdPart,
        Creature* const* detected,
        int const& numDetected,
        uint32_t& nearestKey,
        Creature*& nearestCreature)
    {
        if (threadIdx.x == 0) {
            nearestKey = 0xffffffffu;
            nearestCreature = nullptr;
        }
        __syncthreads();
        auto const& lastMatch = getSensor(object).lastMatch;
        auto isCandidate = [&](Object* other) {
            if (other->type != ObjectType_Cell || Cell::isSameCreature(object->getCell(), other->getCell())) {
                return false;
            }
            auto creature = other->getCell().creature;
            if (lastMatchedOnly) {
                return getCreatureIdPart(creature) == lastMatchIdPart;
            }
            for (int i = 0; i < numDetected; ++i) {
                if (detected[i] == creature) {
                    return false;
                }
            }
            return isMatchingCreature(object, other);
        };
        auto calcKey = [&](Object* other) {
            auto distance = data.worldGeometry.getDistance(other->pos, lastMatch.pos);
            auto distanceBits = static_cast<uint32_t>(fminf(distance * 64, 65535.0f));
            return (distanceBits << 16) | getCreatureIdPart(other->getCell().creature);
        };
        ObjectGridWalk::executeForEach_block(data.objectGrid, lastMatch.pos, DetectionRadius, object->detached(), [&](Object* other) {
            if (isCandidate(other)) {
                atomicMin(&nearestKey, calcKey(other));
            }
        });
        __syncthreads();
        ObjectGridWalk::executeForEach_block(data.objectGrid, lastMatch.pos, DetectionRadius, object->detached(), [&](Object* other) {
            if (isCandidate(other) && calcKey(other) == nearestKey) {
                nearestCreature = other->getCell().creature;
            }
        });
        __syncthreads();
    }

    // The creature lock serialises sensors of several creatures; waiting goes through the runtime's spin wait.
    __device__ __inline__ static void registerDetection(SimulationData& data, Creature* creature, uint16_t creatureIdPart, uint16_t colorMask)
    {
        creature->getLock();
        __threadfence();
        for (uint32_t i = 0; i < creature->numDetections; ++i) {
            if (creature->detections[i].creatureIdPart == creatureIdPart) {
                creature->detections[i].colorMask |= colorMask;
                creature->releaseLock();
                return;
            }
        }
        if (creature->numDetections >= creature->detectionCapacity) {
            auto newCapacity = creature->numDetections * 2 > 4 ? creature->numDetections * 2 : 4u;
            auto newDetections = data.entities.heap.tryGetTypedSubArray<SensorDetection>(newCapacity);
            // Without heap room the detection goes unrecorded.
            if (!newDetections) {
                creature->releaseLock();
                return;
            }
            for (uint32_t i = 0; i < creature->numDetections; ++i) {
                newDetections[i] = creature->detections[i];
            }
            creature->detections = newDetections;
            creature->detectionCapacity = newCapacity;
        }
        creature->detections[creature->numDetections++] = SensorDetection{creatureIdPart, colorMask};
        creature->releaseLock();
    }
};
