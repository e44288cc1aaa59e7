#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/Float2Operators.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "Engine/Impl/Kernels/Entities/Object.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "Engine/Impl/Kernels/Statistics/SimulationStatistics.cuh"

// Bends the joint at the first connection's partner, changes the first connection's length, or accelerates
// the cell directly. A faster stroke in one direction than in the other gives net thrust. Reference angles,
// distances and partner velocities change only by atomic additions, so strokes of muscles sharing them add
// up (and may overshoot a limit together).
class MuscleProcessor
{
public:
    __device__ __inline__ static void process(SimulationData& data, SimulationStatistics& statistics)
    {
        auto& operations = data.cellTypeLists[CellType_Muscle];
        auto partition = calcSystemThreadPartition(operations.getNumEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            processCell(data, statistics, operations.at(index).cell);
        }
    }

    // Gives the joint its initial angle back; the caller holds the lock of the object at connection 0.
    __device__ __inline__ static void restoreInitialAngleFromPrevious(Object* muscle)
    {
        if (!isBendingMode(muscle) || muscle->numConnections == 0) {
            return;
        }
        auto& initialAngle = getInitialAngle(muscle);
        if (initialAngle == VALUE_NOT_SET_FLOAT) {
            return;
        }
        auto partner = muscle->connections[0].object;
        if (partner->numConnections == 0) {
            return;
        }
        auto i = partner->getConnectionIndex(muscle);
        i = i < 0 ? 0 : i;
        auto j = (i + 1) % partner->numConnections;
        auto delta = initialAngle - partner->connections[i].angleFromPrevious;
        auto limit = fmaxf(partner->connections[j].angleFromPrevious - Tolerance, 0.0f);
        if (delta > limit) {
            delta = limit;
            partner->connections[i].angleFromPrevious += limit;
        } else {
            partner->connections[i].angleFromPrevious = initialAngle;
        }
        partner->connections[j].angleFromPrevious -= delta;
        initialAngle = VALUE_NOT_SET_FLOAT;
    }

    struct BendingInfo
    {
        Object* partner;
        int connectionIndex;  // partner's connection back to the muscle
        int nextConnectionIndex;
    };

    // The partner at connection 0 must have connections.
    __device__ __inline__ static BendingInfo getBendingInfo(Object* muscle)
    {
        BendingInfo result;
        result.partner = muscle->connections[0].object;
        auto i = result.partner->getConnectionIndex(muscle);
        result.connectionIndex = i < 0 ? 0 : i;
        result.nextConnectionIndex = (result.connectionIndex + 1) % result.partner->numConnections;
        return result;
    }

private:
    static constexpr float Tolerance = 0.0001f;
    static constexpr float MinJointAngle = 30.0f;
    static constexpr float MinConnectionDistance = 0.4f;
    static constexpr float MaxAccelerationComponent = 0.3f;

    struct ClippedChange
    {
        float actual;
        float executedFraction;
    };

    struct Limits
    {
        float lower;
        float upper;
    };

    __device__ __inline__ static void processCell(SimulationData& data, SimulationStatistics& statistics, Object* muscle)
    {
        if (muscle->isStatic()) {
            return;
        }
        auto& properties = muscle->getCell().cellTypeData.muscle;
        properties.lastMovementX = 0;
        properties.lastMovementY = 0;
        if (getActivation(muscle) == 0) {
            return;
        }
        switch (properties.mode % 6) {
        case MuscleMode_AutoBending:
            autoBending(data, statistics, muscle);
            break;
        case MuscleMode_ManualBending:
            manualBending(data, statistics, muscle);
            break;
        case MuscleMode_AngleBending:
            angleBending(data, muscle);
            break;
        case MuscleMode_AutoCrawling:
            autoCrawling(data, statistics, muscle);
            break;
        case MuscleMode_ManualCrawling:
            manualCrawling(data, statistics, muscle);
            break;
        default:
            directMovement(data, statistics, muscle);
            break;
        }
    }

    __device__ __inline__ static float getActivation(Object const* muscle) { return clampUnit(muscle->getCell().neuralActivity[0]); }
    __device__ __inline__ static float getDirectionSignal(Object const* muscle) { return clampUnit(muscle->getCell().neuralActivity[1]); }
    __device__ __inline__ static float clampUnit(float value) { return fminf(fmaxf(value, -1.0f), 1.0f); }

    __device__ __inline__ static bool hasValidFrontAngle(Object const* muscle) { return muscle->getCell().frontAngle != VALUE_NOT_SET_FLOAT; }
    __device__ __inline__ static bool isLeftSide(Object const* muscle) { return muscle->getCell().frontAngle >= -Tolerance; }

    __device__ __inline__ static bool isBendingMode(Object const* muscle)
    {
        auto mode = muscle->getCell().cellTypeData.muscle.mode % 6;
        return mode == MuscleMode_AutoBending || mode == MuscleMode_ManualBending || mode == MuscleMode_AngleBending;
    }

    // The three bending modes keep the initial angle at the same place of their mode data.
    __device__ __inline__ static float& getInitialAngle(Object* muscle) { return muscle->getCell().cellTypeData.muscle.modeData.autoBending.initialAngle; }

    __device__ __inline__ static bool hasValidBendingConnections(Object const* muscle)
    {
        if (muscle->numConnections == 1) {
            return true;
        }
        if (muscle->numConnections != 2) {
            return false;
        }
        auto first = muscle->connections[0].object;
        auto second = muscle->connections[1].object;
        return first->getConnectionIndex(second) < 0;
    }

    // A joint narrower than twice MinJointAngle closes to 0 at most: a negative angle would turn the
    // connection past the previous one.
    __device__ __inline__ static Limits calcAngleLimits(float span, float initialAngle, float maxAngleDeviation)
    {
        auto deviation = fminf(initialAngle, span - initialAngle) * maxAngleDeviation / 2;
        return {
            fmaxf(fminf(fmaxf(initialAngle - deviation, MinJointAngle), span - MinJointAngle), 0.0f),
            fmaxf(fminf(fmaxf(initialAngle + deviation, MinJointAngle), span - MinJointAngle), 0.0f)};
    }

    __device__ __inline__ static Limits calcDistanceLimits(float initialDistance, float maxDistanceDeviation)
    {
        auto m = fminf(fmaxf(maxDistanceDeviation, 0.0f), 1.0f);
        return {fminf(fmaxf(initialDistance * (1 - m), MinConnectionDistance), initialDistance), fmaxf(initialDistance * (1 + m), MinConnectionDistance)};
    }

    __device__ __inline__ static ClippedChange clip(float value, float planned, Limits const& limits)
    {
        auto actual = planned;
        if (value + actual > limits.upper) {
            actual = limits.upper - value;
        }
        if (value + actual < limits.lower) {
            actual = limits.lower - value;
        }
        auto fraction = planned == 0 ? 0.0f : fminf(1.0f, fabsf(actual / planned));
        return {actual, fraction};
    }

    // Half the unit vector from the partner to the muscle.
    __device__ __inline__ static float2 calcAverageDirection(SimulationData const& data, Object const* muscle, Object const* partner)
    {
        return CudaMath::getNormalized(data.worldGeometry.getCorrectedDirection(muscle->pos - partner->pos)) * 0.5f;
    }

    __device__ __inline__ static void applyAcceleration(SimulationStatistics& statistics, Object* muscle, Object* partner, float2 acceleration)
    {
        acceleration.x = fminf(fmaxf(acceleration.x, -MaxAccelerationComponent), MaxAccelerationComponent);
        acceleration.y = fminf(fmaxf(acceleration.y, -MaxAccelerationComponent), MaxAccelerationComponent);
        atomicAdd(&muscle->vel.x, acceleration.x);
        atomicAdd(&muscle->vel.y, acceleration.y);
        atomicAdd(&partner->vel.x, acceleration.x);
        atomicAdd(&partner->vel.y, acceleration.y);
        auto moved = 2 * CudaMath::length(acceleration);
        if (moved > Tolerance) {
            statistics.addMuscleActivity(muscle->getCell().creature, moved);
        }
    }

    __device__ __inline__ static void radiate(SimulationData& data, Object* muscle, float executedActivation)
    {
        auto cost = cudaSimulationParameters.muscleEnergyCost.baseValue.values[muscle->color] * fabsf(executedActivation) * 6 / 3;
        if (cost > 0) {
            EnergyProcessor::radiate(data, muscle, cost);
        }
    }

    // Turns the partner's connection to the muscle by delta; the partner's other connections keep their
    // directions because the next angle shrinks by the same amount.
    __device__ __inline__ static void rotateJoint(BendingInfo const& info, float delta)
    {
        atomicAdd(&info.partner->connections[info.connectionIndex].angleFromPrevious, delta);
        atomicAdd(&info.partner->connections[info.nextConnectionIndex].angleFromPrevious, -delta);
    }

    struct JointState
    {
        BendingInfo info;
        float angle;
        Limits limits;
    };

    // Records the initial angle in the first cycle; returns false when the muscle cannot bend.
    __device__ __inline__ static bool prepareBending(Object* muscle, float maxAngleDeviation, JointState& state, bool& justRecorded)
    {
        justRecorded = false;
        // A partner without connections has no joint to turn.
        if (!hasValidBendingConnections(muscle) || !hasValidFrontAngle(muscle) || muscle->connections[0].object->numConnections == 0) {
            return false;
        }
        state.info = getBendingInfo(muscle);
        state.angle = kivoAtomicRead(&state.info.partner->connections[state.info.connectionIndex].angleFromPrevious);
        auto span = state.angle + kivoAtomicRead(&state.info.partner->connections[state.info.nextConnectionIndex].angleFromPrevious);
        auto& initialAngle = getInitialAngle(muscle);
        if (initialAngle == VALUE_NOT_SET_FLOAT) {
            initialAngle = state.angle;
            justRecorded = true;
        }
        state.limits = calcAngleLimits(span, initialAngle, maxAngleDeviation);
        return true;
    }

    __device__ __inline__ static float2 calcBendingThrustDirection(float delta, float2 const& u) { return delta < 0 ? float2{-u.y, u.x} : float2{u.y, -u.x}; }

    __device__ __inline__ static void
    applyBendingThrust(SimulationData& data, SimulationStatistics& statistics, Object* muscle, JointState const& state, float delta, float q)
    {
        auto u = calcAverageDirection(data, muscle, state.info.partner);
        auto acceleration = calcBendingThrustDirection(delta, u) * fminf(5.0f, fabsf(delta)) * powf(q, 4)
            * cudaSimulationParameters.muscleBendingAcceleration.baseValue.values[muscle->color] / 10 / 2;
        applyAcceleration(statistics, muscle, state.info.partner, acceleration);
    }

    __device__ __inline__ static void autoBending(SimulationData& data, SimulationStatistics& statistics, Object* muscle)
    {
        auto& bending = muscle->getCell().cellTypeData.muscle.modeData.autoBending;
        JointState state;
        bool justRecorded;
        if (!prepareBending(muscle, bending.maxAngleDeviation, state, justRecorded)) {
            return;
        }
        auto leftSide = isLeftSide(muscle);
        if (justRecorded) {
            bending.forward = leftSide;
        }
        auto r = leftSide ? 1 - bending.forwardBackwardRatio : bending.forwardBackwardRatio;

        auto target = CudaMath::getNormalizedAngle(getDirectionSignal(muscle) * 180 + muscle->getCell().frontAngle, -180.0f);
        if (!leftSide) {
            target = -target;
        }
        target = CudaMath::getNormalizedAngle(target + 180, -180.0f);
        float strength;
        if (target >= 90) {
            strength = 1;
        } else if (target >= 0) {
            strength = 0;
        } else {
            strength = fminf(fmaxf(-target / 90, -1.0f), 1.0f);
        }
        auto activation = getActivation(muscle) * strength * strength * strength;

        if (state.angle > state.limits.upper - Tolerance) {
            bending.forward = activation >= 0;
        }
        if (state.angle < state.limits.lower + Tolerance) {
            bending.forward = activation < 0;
        }
        auto speedFactor = bending.forward ? -(r + 0.05f) : (1.05f - r);
        auto change = clip(state.angle, activation * speedFactor * 0.5f * 6 / 3, state.limits);
        rotateJoint(state.info, change.actual);
        applyBendingThrust(data, statistics, muscle, state, change.actual, bending.forward ? r : 1 - r);
        radiate(data, muscle, activation * change.executedFraction);
    }

    __device__ __inline__ static void manualBending(SimulationData& data, SimulationStatistics& statistics, Object* muscle)
    {
        auto& bending = muscle->getCell().cellTypeData.muscle.modeData.manualBending;
        JointState state;
        bool justRecorded;
        if (!prepareBending(muscle, bending.maxAngleDeviation, state, justRecorded)) {
            return;
        }
        if (justRecorded) {
            bending.lastAngleDelta = 0;
        }
        auto a = getActivation(muscle);
        auto ratio = bending.forwardBackwardRatio;
        auto speedFactor = a > 0 ? (ratio - 1.05f) : (-0.05f - ratio);
        auto planned = a * speedFactor * 0.5f * 6 / 3;
        if (!isLeftSide(muscle)) {
            planned = -planned;
        }
        auto change = clip(state.angle, planned, state.limits);
        rotateJoint(state.info, change.actual);
        bending.lastAngleDelta = change.actual;
        applyBendingThrust(data, statistics, muscle, state, change.actual, a > 0 ? 1 - ratio : ratio);
        radiate(data, muscle, a * change.executedFraction);
    }

    __device__ __inline__ static void angleBending(SimulationData& data, Object* muscle)
    {
        auto& cell = muscle->getCell();
        auto& bending = cell.cellTypeData.muscle.modeData.angleBending;
        JointState state;
        bool justRecorded;
        if (!prepareBending(muscle, bending.maxAngleDeviation, state, justRecorded)) {
            return;
        }
        auto a = getActivation(muscle);
        auto target = CudaMath::getNormalizedAngle(cell.frontAngle + 180 + getDirectionSignal(muscle) * 180, -180.0f);
        auto ratio = bending.attractionRepulsionRatio;
        auto speedFactor = a > 0 ? (1.05f - ratio) : (ratio + 0.05f);
        auto planned = a * speedFactor * 0.5f * 6 / 3;
        if (target < 0) {
            planned = -planned;
        }
        auto change = clip(state.angle, planned, state.limits);
        rotateJoint(state.info, change.actual);
        cell.frontAngle -= change.actual;
        radiate(data, muscle, a * change.executedFraction);
    }

    struct CrawlState
    {
        Object* partner;
        float distance;        // reference distance of the first connection
        float actualDistance;  // measured at the start of the stroke
        Limits limits;
    };

    __device__ __inline__ static bool
    prepareCrawling(SimulationData const& data, Object* muscle, float maxDistanceDeviation, float& initialDistance, CrawlState& state, bool& justRecorded)
    {
        justRecorded = false;
        if ((muscle->numConnections != 1 && muscle->numConnections != 2) || !hasValidFrontAngle(muscle)) {
            return false;
        }
        state.partner = muscle->connections[0].object;
        state.distance = kivoAtomicRead(&muscle->connections[0].distance);
        state.actualDistance = data.worldGeometry.getDistance(muscle->pos, state.partner->pos);
        if (initialDistance == VALUE_NOT_SET_FLOAT) {
            initialDistance = state.distance;
            justRecorded = true;
        }
        state.limits = calcDistanceLimits(initialDistance, maxDistanceDeviation);
        return true;
    }

    __device__ __inline__ static bool tryChangeConnectionDistance(Object* muscle, Object* partner, float delta)
    {
        auto back = partner->getConnectionIndex(muscle);
        if (back < 0) {
            return false;
        }
        atomicAdd(&muscle->connections[0].distance, delta);
        atomicAdd(&partner->connections[back].distance, delta);
        return true;
    }

    // The connection axis pointing against the front direction.
    __device__ __inline__ static float2 calcCrawlingAxis(SimulationData const& data, Object const* muscle, Object const* partner)
    {
        auto u = calcAverageDirection(data, muscle, partner);
        auto v = CudaMath::rotateClockwise(data.worldGeometry.getCorrectedDirection(partner->pos - muscle->pos), muscle->getCell().frontAngle);
        return CudaMath::dot(u, v) > 0 ? -u : u;
    }

    __device__ __inline__ static void
    applyCrawlingThrust(SimulationData& data, SimulationStatistics& statistics, Object* muscle, Object* partner, float2 direction, float delta, float q)
    {
        auto acceleration = direction * fminf(1.0f, fabsf(delta)) * powf(q, 4)
            * cudaSimulationParameters.muscleCrawlingAcceleration.baseValue.values[muscle->color] / 7 * 3 / 2;
        applyAcceleration(statistics, muscle, partner, acceleration);
    }

    __device__ __inline__ static void autoCrawling(SimulationData& data, SimulationStatistics& statistics, Object* muscle)
    {
        auto& crawling = muscle->getCell().cellTypeData.muscle.modeData.autoCrawling;
        CrawlState state;
        bool justRecorded;
        if (!prepareCrawling(data, muscle, crawling.maxDistanceDeviation, crawling.initialDistance, state, justRecorded)) {
            return;
        }
        if (justRecorded) {
            crawling.forward = true;
            crawling.lastActualDistance = state.actualDistance;
        }
        auto a = getActivation(muscle);
        if (state.distance > state.limits.upper - Tolerance) {
            crawling.forward = a >= 0;
        }
        if (state.distance < state.limits.lower + Tolerance) {
            crawling.forward = a < 0;
        }
        auto ratio = crawling.forwardBackwardRatio;
        auto speedFactor = ratio + (crawling.forward ? -1.05f : 0.05f);
        auto change = clip(state.distance, a * 0.025f * 6 / 3 * speedFactor, state.limits);
        if (!tryChangeConnectionDistance(muscle, state.partner, change.actual)) {
            return;
        }
        auto axis = calcCrawlingAxis(data, muscle, state.partner);
        applyCrawlingThrust(data, statistics, muscle, state.partner, crawling.forward ? axis : -axis, change.actual, crawling.forward ? 1 - ratio : ratio);
        crawling.lastActualDistance = state.actualDistance;
        radiate(data, muscle, a * change.executedFraction);
    }

    __device__ __inline__ static void manualCrawling(SimulationData& data, SimulationStatistics& statistics, Object* muscle)
    {
        auto& crawling = muscle->getCell().cellTypeData.muscle.modeData.manualCrawling;
        CrawlState state;
        bool justRecorded;
        if (!prepareCrawling(data, muscle, crawling.maxDistanceDeviation, crawling.initialDistance, state, justRecorded)) {
            return;
        }
        if (justRecorded) {
            crawling.lastActualDistance = state.actualDistance;
            crawling.lastDistanceDelta = 0;
        }
        auto a = getActivation(muscle);
        auto ratio = crawling.forwardBackwardRatio;
        auto speedFactor = a > 0 ? (1.05f - ratio) : (ratio + 0.05f);
        auto change = clip(state.distance, a * 0.025f * 6 / 3 * speedFactor, state.limits);
        if (!tryChangeConnectionDistance(muscle, state.partner, change.actual)) {
            return;
        }
        crawling.lastDistanceDelta = change.actual;
        auto axis = calcCrawlingAxis(data, muscle, state.partner);
        applyCrawlingThrust(data, statistics, muscle, state.partner, a < 0 ? -axis : axis, change.actual, a > 0 ? 1 - ratio : ratio);
        crawling.lastActualDistance = state.actualDistance;
        radiate(data, muscle, a * change.executedFraction);
    }

    __device__ __inline__ static void directMovement(SimulationData& data, SimulationStatistics& statistics, Object* muscle)
    {
        if (!hasValidFrontAngle(muscle)) {
            return;
        }
        auto a = getActivation(muscle);
        auto direction = ObjectConnectionProcessor::convertAngleSignalToAbsoluteDirection(data, muscle, getDirectionSignal(muscle));
        auto acceleration = direction * cudaSimulationParameters.muscleMovementAcceleration.baseValue.values[muscle->color] * a * 0.0001f * 6;
        atomicAdd(&muscle->vel.x, acceleration.x);
        atomicAdd(&muscle->vel.y, acceleration.y);
        auto length = CudaMath::length(acceleration);
        if (length > Tolerance) {
            statistics.addMuscleActivity(muscle->getCell().creature, length);
        }
        auto& properties = muscle->getCell().cellTypeData.muscle;
        properties.lastMovementX = acceleration.x;
        properties.lastMovementY = acceleration.y;
        radiate(data, muscle, a);
    }
};
