#pragma once

#include "Base.cuh"
#include "ConstantMemory.cuh"
#include "CudaMath.cuh"
#include "ObjectConnectionProcessor.cuh"
#include "ParameterCalculator.cuh"
#include "PhysicsScratch.cuh"
#include "SimulationData.cuh"
#include "ThreadPartition.cuh"

// How the 32 lanes of a warp share the work on one object. Lanes: each lane scans every 32nd neighbourhood
// cell and the sums are combined by warp shuffles. SingleThread: lane 0 scans all cells itself and the
// other lanes of the warp return at once; this is the form for the CPU backend, where warp operations
// suspend fibers and cost far more than the few extra loop iterations. Both give the same forces up to
// the order of floating-point additions.
enum class WarpForm
{
    Lanes,
    SingleThread,
};

#ifdef __CUDACC__
constexpr WarpForm DefaultWarpForm = WarpForm::Lanes;
#else
constexpr WarpForm DefaultWarpForm = WarpForm::SingleThread;
#endif

// Smoothed-particle forces between neighbouring objects. One warp handles one object: its lanes share the
// neighbourhood cells, and lane 0 writes the results, so a warp writes only its own object except for the
// atomic force additions to boundary neighbours.
class FluidProcessor
{
public:
    // Same-class interaction: fluid with fluid, everything else with everything else.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __inline__ static void calcFluidForces_reconnectCells_correctOverlap(SimulationData& data);

    // Pressure between fluid particles and the non-fluid objects near them.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __inline__ static void calcFluidBoundaryForces(SimulationData& data);

    __device__ __inline__ static float getMassForSPH(uint32_t objectType)
    {
        switch (objectType) {
        case ObjectType_Fluid:
            return 0.1f;
        case ObjectType_Solid:
            return 2.0f;
        default:
            return 1.0f;
        }
    }

    __device__ __inline__ static float kernelW(float q)
    {
        if (q < 1.0f) {
            return 2.0f / 3.0f - q * q + q * q * q * 0.5f;
        }
        if (q < 2.0f) {
            auto rest = 2.0f - q;
            return rest * rest * rest * (1.0f / 6);
        }
        return 0;
    }

    __device__ __inline__ static float kernelDW(float q)
    {
        if (q < 1.0f) {
            return 1.5f * q * q - 2 * q;
        }
        if (q < 2.0f) {
            auto rest = 2.0f - q;
            return -0.5f * rest * rest;
        }
        return 0;
    }

    static constexpr float KernelNormalization = 0.47746482f;  // 3 / (2 pi)
    static constexpr int MaxRecordsPerCell = 10;
    static constexpr int MaxStaticNeighbors = 10;
    static constexpr int MaxWarpsPerBlock = 32;

private:
    struct SameClassSums
    {
        float density;
        float2 overlap;
        float2 pressure;
        float2 viscosity;
    };

    template <WarpForm Form>
    __device__ __inline__ static int getFirstCell()
    {
        return Form == WarpForm::Lanes ? static_cast<int>(threadIdx.x % 32) : 0;
    }

    template <WarpForm Form>
    __device__ __inline__ static int getCellStride()
    {
        return Form == WarpForm::Lanes ? 32 : 1;
    }

    // In the single-thread form only lane 0 of each warp works.
    template <WarpForm Form>
    __device__ __inline__ static bool isIdleLane()
    {
        return Form == WarpForm::SingleThread && threadIdx.x % 32 != 0;
    }

    // Visits the records of the cells around pos within radius, the cells spread over the lanes of the warp.
    template <WarpForm Form, typename Visitor>
    __device__ __inline__ static void forEachNeighborRecord(SimulationData& data, float2 const& pos, float radius, Visitor const& visit)
    {
        auto cellRadius = static_cast<int>(ceilf(radius));
        auto side = 2 * cellRadius + 1;
        auto centerX = floorInt(pos.x);
        auto centerY = floorInt(pos.y);
        auto records = data.objectGrid.getRecords();
        for (int cell = getFirstCell<Form>(); cell < side * side; cell += getCellStride<Form>()) {
            auto x = centerX + cell % side - cellRadius;
            auto y = centerY + cell / side - cellRadius;
            auto dx = pos.x - clamp(pos.x, toFloat(x), toFloat(x + 1));
            auto dy = pos.y - clamp(pos.y, toFloat(y), toFloat(y + 1));
            if (dx * dx + dy * dy > radius * radius) {
                continue;
            }
            auto index = data.objectGrid.getFirstIndex(x, y);
            for (int visited = 0; visited < MaxRecordsPerCell && index != -1; ++visited) {
                auto const& record = records[index];
                visit(record, index);
                index = record.next;
            }
        }
    }

    // Plain comparisons: the host compiler turns fminf and fmaxf into library calls in this hot loop.
    __device__ __inline__ static float clamp(float value, float low, float high)
    {
        return value < low ? low : (value > high ? high : value);
    }

    template <WarpForm Form>
    __device__ __inline__ static float warpSum(float value)
    {
        if constexpr (Form == WarpForm::Lanes) {
            for (int offset = 16; offset > 0; offset /= 2) {
                value += __shfl_xor_sync(0xffffffff, value, offset);
            }
        }
        return value;
    }

    template <WarpForm Form>
    __device__ __inline__ static float2 warpSum(float2 value)
    {
        return {warpSum<Form>(value.x), warpSum<Form>(value.y)};
    }

    template <WarpForm Form>
    __device__ __inline__ static float broadcastFromLane0(float value)
    {
        if constexpr (Form == WarpForm::Lanes) {
            return __shfl_sync(0xffffffff, value, 0);
        }
        return value;
    }

    template <WarpForm Form>
    __device__ __inline__ static void syncWarp()
    {
        if constexpr (Form == WarpForm::Lanes) {
            __syncwarp();
        }
    }

    __device__ __inline__ static bool isExactlyOneDetached(Object const* object, LightObject const& record)
    {
        return object->detached() != ((record.flags & ObjectFlags_Detached) != 0);
    }

    // Cells of one creature from different constructions that are not yet firmly embedded see each other
    // at twice their distance, so a growing offspring is not pushed away from its parent.
    __device__ __inline__ static float calcEffectiveDistance(Object* object, bool isCell, LightObject const& record, float distance)
    {
        if (!isCell || record.type != ObjectType_Cell) {
            return distance;
        }
        auto const& cell = object->getCell();
        auto const& otherCell = record.object->getCell();
        if (cell.creature == otherCell.creature && (object->numConnections <= 2 || record.numConnections <= 2)
            && cell.constructionId != otherCell.constructionId) {
            return 2 * distance;
        }
        return distance;
    }

    __device__ __inline__ static void reflectOffNearestStatic(SimulationData& data, Object* object, int const* staticRecords, int numStatic);
};

template <WarpForm Form>
__device__ __inline__ void FluidProcessor::calcFluidForces_reconnectCells_correctOverlap(SimulationData& data)
{
    __shared__ int staticRecordsOfWarp[MaxWarpsPerBlock][MaxStaticNeighbors];
    __shared__ int numStaticRecordsOfWarp[MaxWarpsPerBlock];
    if (isIdleLane<Form>()) {
        return;
    }

    auto const& parameters = cudaSimulationParameters;
    auto lane = static_cast<int>(threadIdx.x % 32);
    auto warpInBlock = static_cast<int>(threadIdx.x / 32);
    auto* staticRecords = staticRecordsOfWarp[warpInBlock];
    auto& numStatic = numStaticRecordsOfWarp[warpInBlock];

    auto& objects = data.entities.objects;
    auto partition = calcWarpPartition(objects.getNumOrigEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
        auto object = objects.at(index);
        if (!object) {
            continue;
        }
        float fusionVelocity = 0;
        if (lane == 0) {
            fusionVelocity = ParameterCalculator::calcParameter(parameters.fusionVelocity, data, object->pos);
            numStatic = 0;
        }
        fusionVelocity = broadcastFromLane0<Form>(fusionVelocity);
        syncWarp<Form>();

        auto isFluid = object->type == ObjectType_Fluid;
        auto smoothingLength = isFluid ? 2 * parameters.smoothingLength.baseValue : parameters.smoothingLength.baseValue;
        auto densityNormalization = KernelNormalization / (smoothingLength * smoothingLength);
        auto gradientNormalization = densityNormalization / smoothingLength;
        auto inverseSmoothingLength = 1 / smoothingLength;
        auto supportRadius = 2 * smoothingLength;
        auto minDistance = parameters.minDistance.baseValue;
        auto density = object->density;
        auto inverseDensity = density / fmaxf(0.0001f, density * density);
        auto isObjectStatic = object->isStatic();
        auto hasConnections = object->numConnections > 0;
        auto mayFuse = !isObjectStatic && object->numConnections < MAX_OBJECT_CONNECTIONS;
        auto pos = object->pos;
        auto vel = object->vel;
        auto isCell = object->type == ObjectType_Cell;

        // Fusion partners are scheduled in a second pass over the neighbourhood, needed only when one was
        // seen, so that the hot loop makes no calls.
        auto fusionSeen = false;
        auto isFusionPartner = [&](LightObject const& record, float2 const& velocityDifference) {
            return mayFuse && record.object != object && record.numConnections < MAX_OBJECT_CONNECTIONS
                && (object->isSticky() || (record.flags & ObjectFlags_Sticky) != 0) && CudaMath::length(velocityDifference) >= fusionVelocity;
        };
        auto isSameClassNeighbor = [&](LightObject const& record, float2& displacement, float& distance, float& effectiveDistance) {
            if (isFluid != (record.type == ObjectType_Fluid)) {
                return false;
            }
            displacement = data.worldGeometry.getCorrectedDirection(pos - record.pos);
            distance = CudaMath::length(displacement);
            effectiveDistance = calcEffectiveDistance(object, isCell, record, distance);
            return effectiveDistance <= supportRadius && !isExactlyOneDetached(object, record);
        };

        SameClassSums sums{0, {0, 0}, {0, 0}, {0, 0}};
        forEachNeighborRecord<Form>(data, pos, supportRadius, [&](LightObject const& record, int recordIndex) {
            float2 displacement;
            float distance;
            float effectiveDistance;
            if (!isSameClassNeighbor(record, displacement, distance, effectiveDistance)) {
                return;
            }
            if ((record.flags & ObjectFlags_Static) != 0) {
                auto slot = Form == WarpForm::Lanes ? atomicAdd(&numStatic, 1) : numStatic++;
                if (slot < MaxStaticNeighbors) {
                    staticRecords[slot] = recordIndex;
                }
                return;
            }
            auto mass = getMassForSPH(record.type);
            auto q = effectiveDistance * inverseSmoothingLength;
            sums.density += mass * densityNormalization * kernelW(q);
            if (record.object == object) {
                return;
            }
            if (!isObjectStatic && distance < minDistance) {
                sums.overlap += displacement * minDistance / 5;
            }
            auto velocityDifference = vel - record.vel;
            if ((!hasConnections || object->getConnectionIndex(record.object) == -1) && effectiveDistance > 0.0001f) {
                auto gradient = gradientNormalization * kernelDW(q);
                auto direction = -displacement * (1 / effectiveDistance);
                auto inverseRecordDensity = 1.0f / record.density;
                sums.pressure += direction * (mass * (inverseDensity + inverseRecordDensity) * gradient);
                sums.viscosity += velocityDifference
                    * (inverseRecordDensity * mass * gradient * effectiveDistance / (effectiveDistance * effectiveDistance + 0.25f));
            }
            fusionSeen |= isFusionPartner(record, velocityDifference);
        });
        if (fusionSeen) {
            forEachNeighborRecord<Form>(data, pos, supportRadius, [&](LightObject const& record, int) {
                float2 displacement;
                float distance;
                float effectiveDistance;
                if (isSameClassNeighbor(record, displacement, distance, effectiveDistance) && (record.flags & ObjectFlags_Static) == 0
                    && isFusionPartner(record, vel - record.vel)) {
                    ObjectConnectionProcessor::scheduleAddConnectionPair(data, object, record.object);
                }
            });
        }

        sums.density = warpSum<Form>(sums.density);
        sums.overlap = warpSum<Form>(sums.overlap);
        sums.pressure = warpSum<Form>(sums.pressure);
        sums.viscosity = warpSum<Form>(sums.viscosity);

        if (lane == 0) {
            reflectOffNearestStatic(data, object, staticRecords, numStatic < MaxStaticNeighbors ? numStatic : MaxStaticNeighbors);
            object->pos += sums.overlap;
            data.worldGeometry.correctPosition(object->pos);
            auto force = PhysicsScratch::getForce(object);
            force += 2 * (sums.pressure * (sums.density * parameters.pressure.baseValue) + sums.viscosity * parameters.viscosity.baseValue);
            PhysicsScratch::setForce(object, force);
            *PhysicsScratch::newDensity(object) = sums.density;
        }
        syncWarp<Form>();
    }
}

__device__ __inline__ void
FluidProcessor::reflectOffNearestStatic(SimulationData& data, Object* object, int const* staticRecords, int numStatic)
{
    if (numStatic == 0) {
        return;
    }
    auto records = data.objectGrid.getRecords();
    auto nearestIndex = staticRecords[0];
    auto nearestDistance = data.worldGeometry.getDistance(object->pos, records[nearestIndex].pos);
    for (int i = 1; i < numStatic; ++i) {
        auto distance = data.worldGeometry.getDistance(object->pos, records[staticRecords[i]].pos);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearestIndex = staticRecords[i];
        }
    }
    auto const& wall = records[nearestIndex];
    auto wallObject = wall.object;
    if (object->getConnectionIndex(wallObject) != -1) {
        return;
    }

    float2 normal{0, 0};
    if (wallObject->numConnections >= 2) {
        auto directionToObject = CudaMath::angleOfVector(data.worldGeometry.getCorrectedDirection(object->pos - wallObject->pos));
        for (int i = 0; i < wallObject->numConnections; ++i) {
            auto first = wallObject->connections[i].object;
            auto second = wallObject->connections[(i + 1) % wallObject->numConnections].object;
            auto firstAngle = CudaMath::angleOfVector(data.worldGeometry.getCorrectedDirection(first->pos - wallObject->pos));
            auto secondAngle = CudaMath::angleOfVector(data.worldGeometry.getCorrectedDirection(second->pos - wallObject->pos));
            if (CudaMath::isAngleInBetween(firstAngle, secondAngle, directionToObject)) {
                auto segment = data.worldGeometry.getCorrectedDirection(second->pos - first->pos);
                normal = CudaMath::rotateQuarterCounterClockwise(segment);
                break;
            }
        }
    } else {
        normal = data.worldGeometry.getCorrectedDirection(object->pos - wallObject->pos);
    }

    auto velocityDifference = object->vel - wall.vel;
    auto approach = CudaMath::dot(normal, velocityDifference);
    if (approach < 0) {
        auto reflected = velocityDifference - normal * (2 * approach / fmaxf(0.05f, CudaMath::lengthSquared(normal))) + wall.vel;
        auto force = PhysicsScratch::getForce(object);
        force += (reflected - object->vel) / fmaxf(0.05f, nearestDistance);
        PhysicsScratch::setForce(object, force);
    }
}

template <WarpForm Form>
__device__ __inline__ void FluidProcessor::calcFluidBoundaryForces(SimulationData& data)
{
    if (isIdleLane<Form>()) {
        return;
    }
    auto const& parameters = cudaSimulationParameters;
    auto lane = static_cast<int>(threadIdx.x % 32);
    auto boundarySmoothingLength = 2 * parameters.smoothingLength.baseValue;
    auto supportRadius = 4 * parameters.smoothingLength.baseValue;
    auto pressure = parameters.pressure.baseValue;

    auto& objects = data.entities.objects;
    auto partition = calcWarpPartition(objects.getNumOrigEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
        auto particle = objects.at(index);
        if (!particle || particle->type != ObjectType_Fluid) {
            continue;
        }
        auto densityFactor = 2 / fmaxf(0.0001f, particle->density);
        float2 sum{0, 0};
        forEachNeighborRecord<Form>(data, particle->pos, supportRadius, [&](LightObject const& record, int) {
            if (record.type == ObjectType_Fluid || record.object == particle || isExactlyOneDetached(particle, record)) {
                return;
            }
            auto displacement = data.worldGeometry.getCorrectedDirection(particle->pos - record.pos);
            auto distance = CudaMath::length(displacement);
            if (distance > supportRadius || distance <= 0.0001f) {
                return;
            }
            auto gradient = KernelNormalization * kernelDW(distance / boundarySmoothingLength)
                / (boundarySmoothingLength * boundarySmoothingLength * boundarySmoothingLength);
            auto mass = record.type == ObjectType_Solid ? 2.0f : 1.0f;
            auto contribution = -displacement / distance * (0.3f * mass * densityFactor * gradient);
            PhysicsScratch::addForceAtomic(record.object, -contribution * pressure);
            sum += contribution;
        });
        sum = warpSum<Form>(sum);
        if (lane == 0) {
            PhysicsScratch::addForceAtomic(particle, sum * pressure);
        }
        syncWarp<Form>();
    }
}
