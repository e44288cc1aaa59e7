#pragma once

#include <type_traits>

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "FluidBoundaryCpuForm.cuh"
#include "FluidInteraction.cuh"
#include "FluidNeighborScan.cuh"
#include "FluidPairTerms.h"
#include "FluidSameClassBlockCpuForm.cuh"
#include "FluidSameClassCpuForm.cuh"
#include "FluidScalarLane.cuh"
#include "MotionProcessor.cuh"
#include "PhysicsScratch.cuh"

// Smoothed-particle forces between neighbouring objects. One warp handles one object: its lanes share the
// neighbourhood cells, and lane 0 writes the results, so a warp writes only its own object except for the
// atomic force additions to boundary neighbours.
//
// The maths (lengths in world units; r_ij from i to j, q = |r_ij| / h):
//   W(q)  = K / h^2 * (2/3 - q^2 + q^3 / 2) for q < 1, K / h^2 * (2 - q)^3 / 6 for q < 2, else 0: the cubic spline,
//           K = FluidPairTerms::KernelNormalization.
//   rho_i = sum_j m_j W(q_ij), the object itself included; m = relative mass (FluidPairTerms).
//   F_i   = 2 (p rho_i sum_j m_j (1/rho_i + 1/rho_j) dW/dr (-r_ij / |r_ij|) + mu sum_j m_j / rho_j dW/dr
//           |r_ij| / (|r_ij|^2 + s) (v_i - v_j)), p = pressure, mu = viscosity, s = FluidPairTerms::ViscositySoftening.
//           Connected pairs exert no fluid force on each other. 1/rho_i is getInverseDensity and 1/rho_j
//           getNeighborInverseDensity, which stay finite for a density of 0.
// h is getSmoothingLength (the parameter smoothingLength, never below MinSmoothingLength), doubled between fluid
// particles; MotionProcessor turns F into a velocity.
// FluidPairTerms holds each neighbour's terms for this form and the CPU forms alike.
class FluidProcessor
{
public:
    // Same-class interaction: fluid with fluid, everything else with everything else.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __inline__ static void calcFluidForces_reconnectCells_correctOverlap(SimulationData& data);

    // The single-thread form's block sums of plain fluid particles, taken by the kernel above; after the
    // copy in cell order, before that kernel.
    __device__ __inline__ static void sumFluidInBlocks(SimulationData& data);

    // Pressure between fluid particles and the non-fluid objects near them.
    template <WarpForm Form = DefaultWarpForm>
    __device__ __inline__ static void calcFluidBoundaryForces(SimulationData& data);

    __device__ __inline__ static SameClassNeighborhood getSameClassNeighborhood(Object* object, float fusionVelocity);

    static constexpr int MaxStaticNeighbors = StaticNeighborList::Capacity;
    static constexpr int MaxWarpsPerBlock = 32;

private:
    // In the single-thread form only lane 0 of each warp works.
    template <WarpForm Form>
    __device__ __inline__ static bool isIdleLane()
    {
        return Form == WarpForm::SingleThread && threadIdx.x % 32 != 0;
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

    __device__ __inline__ static bool isExactlyOneDetached(bool isObjectDetached, LightObject const& record)
    {
        return isObjectDetached != ((record.flags & ObjectFlags_Detached) != 0);
    }

    __device__ __inline__ static float calcEffectiveDistance(Object* object, bool isCell, LightObject const& record, float distance)
    {
        return isCell && isSeenAtOffspringDistance(object, record) ? FluidPairTerms::OffspringDistanceFactor * distance : distance;
    }

    __device__ __inline__ static bool
    isSameClassNeighbor(SimulationData& data, SameClassNeighborhood const& neighborhood, LightObject const& record, NeighborGeometry& geometry)
    {
        if (neighborhood.isFluid != (record.type == ObjectType_Fluid)) {
            return false;
        }
        geometry.displacement = data.worldGeometry.getCorrectedDirection(neighborhood.pos - record.pos);
        geometry.distance = CudaMath::length(geometry.displacement);
        geometry.effectiveDistance = calcEffectiveDistance(neighborhood.object, neighborhood.isCell, record, geometry.distance);
        return geometry.effectiveDistance <= neighborhood.supportRadius && !isExactlyOneDetached(neighborhood.isDetached, record);
    }

    __device__ __inline__ static bool isFusionPartner(SameClassNeighborhood const& neighborhood, LightObject const& record, float2 const& velocityDifference)
    {
        return neighborhood.mayFuse && record.object != neighborhood.object && record.numConnections < MAX_OBJECT_CONNECTIONS
            && (neighborhood.isSticky || (record.flags & ObjectFlags_Sticky) != 0) && CudaMath::length(velocityDifference) >= neighborhood.fusionVelocity;
    }

    // The block sums of the object with this index, where the block form summed it.
    template <WarpForm Form>
    __device__ __inline__ static bool getBlockSums(SimulationData const& data, int index, SameClassSums& sums);

    template <WarpForm Form>
    __device__ __inline__ static void accumulateSameClass(
        SimulationData& data,
        SameClassNeighborhood const& neighborhood,
        SameClassSums& sums,
        StaticNeighborList& staticNeighbors,
        bool& fusionSeen);

    __device__ __inline__ static void scheduleFusions(SimulationData& data, SameClassNeighborhood const& neighborhood);

    // numStatic > 0.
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
    StaticNeighborList staticNeighbors{staticRecordsOfWarp[warpInBlock], &numStaticRecordsOfWarp[warpInBlock]};

    auto& objects = data.entities.objects;
    auto const movesParticles = MotionProcessor::isFluidMovedByFluidKernel(data);
    auto partition = calcWarpPartition(objects.getNumOrigEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
        objects.prefetchForLaterStep(index, partition.endIndex, ObjectRecordPart::Motion);
        auto object = objects.at(index);
        if (!object) {
            continue;
        }
        SameClassSums sums{0, {0, 0}, {0, 0}, {0, 0}};
        if (lane == 0) {
            *staticNeighbors.count = 0;
        }
        // A particle summed in a block has neither static nor fusion partners.
        if (!getBlockSums<Form>(data, index, sums)) {
            float fusionVelocity = 0;
            if (lane == 0) {
                fusionVelocity = ParameterCalculator::calcParameter(parameters.fusionVelocity, data, object->pos);
            }
            fusionVelocity = broadcastFromLane0<Form>(fusionVelocity);
            syncWarp<Form>();

            auto neighborhood = getSameClassNeighborhood(object, fusionVelocity);
            // Fusion partners are scheduled in a second pass over the neighbourhood, needed only when one
            // was seen, so that the hot loop makes no calls.
            auto fusionSeen = false;
            accumulateSameClass<Form>(data, neighborhood, sums, staticNeighbors, fusionSeen);
            if (fusionSeen) {
                scheduleFusions(data, neighborhood);
            }
        }

        sums.density = warpSum<Form>(sums.density);
        sums.overlap = warpSum<Form>(sums.overlap);
        sums.pressure = warpSum<Form>(sums.pressure);
        sums.viscosity = warpSum<Form>(sums.viscosity);

        if (lane == 0) {
            // The step's first write of the force word, before the reflection adds to it.
            PhysicsScratch::setForce(object, {0, 0});
            auto numStatic = *staticNeighbors.count;
            if (numStatic > 0) {
                reflectOffNearestStatic(data, object, staticNeighbors.recordIndices, numStatic < MaxStaticNeighbors ? numStatic : MaxStaticNeighbors);
            }
            object->pos += sums.overlap;
            data.worldGeometry.correctPosition(object->pos);
            auto force = PhysicsScratch::getForce(object);
            force += 2 * (sums.pressure * (sums.density * parameters.pressure.baseValue) + sums.viscosity * parameters.viscosity.baseValue);
            PhysicsScratch::setForce(object, force);
            *PhysicsScratch::newDensity(object) = sums.density;
            if (movesParticles) {
                MotionProcessor::moveFluidParticle(data, index, object);
            }
        }
        syncWarp<Form>();
    }
}

__device__ __inline__ SameClassNeighborhood FluidProcessor::getSameClassNeighborhood(Object* object, float fusionVelocity)
{
    auto isFluid = object->type == ObjectType_Fluid;
    auto constants = getSameClassScanConstants(isFluid);
    SameClassNeighborhood result;
    result.object = object;
    result.pos = object->pos;
    result.vel = object->vel;
    result.supportRadius = constants.supportRadius;
    result.inverseSmoothingLength = constants.inverseSmoothingLength;
    result.densityNormalization = constants.densityNormalization;
    result.gradientNormalization = constants.gradientNormalization;
    result.minDistance = constants.minDistance;
    result.inverseDensity = getInverseDensity(object->density);
    result.fusionVelocity = fusionVelocity;
    result.isFluid = isFluid;
    result.isCell = object->type == ObjectType_Cell;
    result.isStatic = object->isStatic();
    result.isDetached = object->detached();
    result.isSticky = object->isSticky();
    result.hasConnections = object->numConnections > 0;
    result.mayFuse = !result.isStatic && object->numConnections < MAX_OBJECT_CONNECTIONS;
    return result;
}

__device__ __inline__ void FluidProcessor::sumFluidInBlocks(SimulationData& data)
{
#ifndef __CUDACC__
    if (!FluidSameClassWideForm::isSupported()) {
        return;
    }
    auto& cellLists = data.cellOrderedRecords;
    // Pieces are taken one by one: the fluid fills a band of rows, which a fixed partition would hand to a
    // few workers. The first blocks take them, as many as there may be pieces.
    if (endsThisAndLaterBlocks(isBlockPastBlockPartition(FluidSameClassBlockCpuForm::getMaxNumPieces(cellLists)))) {
        return;
    }
    if (blockIdx.x == 0 && threadIdx.x == 0) {
        cellLists.state->areBlocksSummed = 1;
    }
    auto const constants = getSameClassScanConstants(true);
    FluidSameClassBlockCpuForm::Piece piece;
    while (FluidSameClassBlockCpuForm::takePiece(cellLists, piece)) {
        FluidSameClassBlockCpuForm::sumPiece(data, piece, constants);
    }
#endif
}

template <WarpForm Form>
__device__ __inline__ bool FluidProcessor::getBlockSums(SimulationData const& data, int index, SameClassSums& sums)
{
#ifndef __CUDACC__
    if constexpr (Form == WarpForm::SingleThread) {
        auto entry = data.cellOrderedRecords.getBlockSums(index);
        if (!entry) {
            return false;
        }
        auto const& values = entry->sums;
        sums = {values[0], {values[1], values[2]}, {values[3], values[4]}, {values[5], values[6]}};
        return true;
    }
#endif
    return false;
}

template <WarpForm Form>
__device__ __inline__ void FluidProcessor::accumulateSameClass(
    SimulationData& data,
    SameClassNeighborhood const& neighborhood,
    SameClassSums& sums,
    StaticNeighborList& staticNeighbors,
    bool& fusionSeen)
{
#ifndef __CUDACC__
    if constexpr (Form == WarpForm::SingleThread) {
        FluidSameClassCpuForm::accumulate(data, neighborhood, sums, staticNeighbors, fusionSeen);
        return;
    }
#endif
    auto object = neighborhood.object;
    auto isSameClass = [&](LightObject const& record, NeighborGeometry& geometry) { return isSameClassNeighbor(data, neighborhood, record, geometry); };
    FluidNeighborScan::forEachNeighbor<Form>(
        data, neighborhood.pos, neighborhood.supportRadius, isSameClass, [&](LightObject const& record, int recordIndex, NeighborGeometry const& geometry) {
            if ((record.flags & ObjectFlags_Static) != 0) {
                staticNeighbors.add<Form == WarpForm::Lanes>(recordIndex);
                return;
            }
            namespace Terms = FluidPairTerms;
            using Lane = FluidScalarLane;
            auto effectiveDistance = geometry.effectiveDistance;
            auto const& displacement = geometry.displacement;
            auto mass = Terms::massOfNeighbor<Lane>(neighborhood.isFluid, record.type == ObjectType_Solid);
            auto q = effectiveDistance * neighborhood.inverseSmoothingLength;
            sums.density += Terms::densityTerm<Lane>(mass, neighborhood.densityNormalization, q);
            if (record.object == object) {
                return;
            }
            if (!neighborhood.isStatic && geometry.distance < neighborhood.minDistance) {
                sums.overlap += {
                    Terms::overlapTerm<Lane>(displacement.x, neighborhood.minDistance), Terms::overlapTerm<Lane>(displacement.y, neighborhood.minDistance)};
            }
            auto velocityDifference = neighborhood.vel - record.vel;
            if ((!neighborhood.hasConnections || object->getConnectionIndex(record.object) == -1) && effectiveDistance > Terms::MinForceDistance) {
                auto factors = Terms::forceFactors<Lane>(
                    mass, neighborhood.gradientNormalization, q, effectiveDistance, neighborhood.inverseDensity, getNeighborInverseDensity(record.density));
                sums.pressure += {Terms::pressureTerm<Lane>(displacement.x, factors), Terms::pressureTerm<Lane>(displacement.y, factors)};
                sums.viscosity += {Terms::viscosityTerm<Lane>(velocityDifference.x, factors), Terms::viscosityTerm<Lane>(velocityDifference.y, factors)};
            }
            fusionSeen |= isFusionPartner(neighborhood, record, velocityDifference);
        });
}

__device__ __inline__ void FluidProcessor::scheduleFusions(SimulationData& data, SameClassNeighborhood const& neighborhood)
{
    auto isSameClass = [&](LightObject const& record, NeighborGeometry& geometry) { return isSameClassNeighbor(data, neighborhood, record, geometry); };
    FluidNeighborScan::forEachNeighbor<DefaultWarpForm>(
        data, neighborhood.pos, neighborhood.supportRadius, isSameClass, [&](LightObject const& record, int, NeighborGeometry const&) {
            if ((record.flags & ObjectFlags_Static) == 0 && isFusionPartner(neighborhood, record, neighborhood.vel - record.vel)) {
                ObjectConnectionProcessor::scheduleAddConnectionPair(data, neighborhood.object, record.object);
            }
        });
}

__device__ __inline__ void FluidProcessor::reflectOffNearestStatic(SimulationData& data, Object* object, int const* staticRecords, int numStatic)
{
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
    auto boundarySmoothingLength = 2 * getSmoothingLength();
    auto supportRadius = 4 * getSmoothingLength();
    auto pressure = parameters.pressure.baseValue;

    // Only the single-thread form keeps a cache of the cells without boundary objects.
    std::conditional_t<Form == WarpForm::SingleThread, FluidBoundaryCpuForm::NonFluidCellCache, FluidBoundaryCpuForm::NoCellCache> cache;
    auto& objects = data.entities.objects;
    auto partition = calcWarpPartition(objects.getNumOrigEntries());
    if constexpr (Form == WarpForm::SingleThread) {
        // Without neighbours every particle's force would grow by zero.
        if (FluidBoundaryCpuForm::isFreeOfBoundaryObjects(data, cache, objects, partition.startIndex, partition.endIndex, supportRadius)) {
            return;
        }
    }
    for (int index = partition.startIndex; index <= partition.endIndex; ++index) {
        auto particle = objects.at(index);
        if (!particle || particle->type != ObjectType_Fluid) {
            continue;
        }
        auto densityFactor = 2 / fmaxf(0.0001f, particle->density);
        auto pos = particle->pos;
        auto isParticleDetached = particle->detached();
        // Most neighbours of a fluid particle are fluid: that test comes first.
        auto isBoundaryNeighbor = [&](LightObject const& record, NeighborGeometry& geometry) {
            if (record.type == ObjectType_Fluid || record.object == particle || isExactlyOneDetached(isParticleDetached, record)) {
                return false;
            }
            geometry.displacement = data.worldGeometry.getCorrectedDirection(pos - record.pos);
            geometry.distance = CudaMath::length(geometry.displacement);
            return geometry.distance <= supportRadius && geometry.distance > 0.0001f;
        };
        float2 sum{0, 0};
        auto addPressure = [&](LightObject const& record, int, NeighborGeometry const& geometry) {
            auto distance = geometry.distance;
            auto gradient = FluidPairTerms::KernelNormalization * FluidPairTerms::kernelDW<FluidScalarLane>(distance / boundarySmoothingLength)
                / (boundarySmoothingLength * boundarySmoothingLength * boundarySmoothingLength);
            auto mass = record.type == ObjectType_Solid ? FluidPairTerms::SolidMass : FluidPairTerms::OtherMass;
            auto contribution = -geometry.displacement / distance * (0.3f * mass * densityFactor * gradient);
            PhysicsScratch::addForceAtomic(record.object, -contribution * pressure);
            sum += contribution;
        };
        if constexpr (Form == WarpForm::SingleThread) {
            FluidBoundaryCpuForm::forEachNonFluidNeighbor(data, cache, pos, supportRadius, isBoundaryNeighbor, addPressure);
        } else {
            FluidNeighborScan::forEachNeighbor<Form>(data, pos, supportRadius, isBoundaryNeighbor, addPressure);
        }
        sum = warpSum<Form>(sum);
        if (lane == 0) {
            PhysicsScratch::addForceAtomic(particle, sum * pressure);
        }
        syncWarp<Form>();
    }
}
