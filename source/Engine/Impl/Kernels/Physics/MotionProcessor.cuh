#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Entities/ObjectConnectionProcessor.cuh"
#include "FrictionProcessor.cuh"
#include "PhysicsScratch.cuh"
#include "WallCollisionProcessor.cuh"

// Velocity Verlet in which the fluid and field forces act first as a velocity change and the connection
// springs are integrated over the step. One thread per object; a static object keeps its velocity but
// ignores every force.
//
// The maths (dt = the parameter timestepSize, unit mass for the springs):
//   fluid and field forces:  v += 0.5 F / max(0.05, rho), the SPH acceleration F / rho halved, with rho the
//                            density of the fluid kernel; the change is capped at 0.4 per step (one that is
//                            not finite is dropped), the speed at maxVelocity.
//   springs (velocity Verlet): x += v dt + F dt^2 / 2, then with the new forces v += (F_old + F_new) dt / 2.
//   overload: |F| > maxForce deletes all connections of the object with probability 0.2 per step.
//
// A fluid particle or solid without connections feels no spring, and no later kernel of the motion reads
// it: the first kernel moves it through the position and velocity updates at once, and, in a step without
// cells, whose kernels are the only ones to read or push other objects before the friction, through the
// friction as well. The bounce off static walls reads the walls' positions after their own update, so with
// walls the velocity update and the friction stay with their kernels. The later kernels visit only the
// objects with parts pending (ObjectKinds), so that in a fluid three passes over all records become one.
//
// In a step of fluid alone (no other object in the grid, no layers) nothing acts on a particle between the
// fluid kernel and the motion: no boundary force and no field. The fluid kernel then moves such a particle
// through its whole motion right after its force, unless the particle is static (its position is read as a
// wall's by the other particles' reflection in that kernel) or its force exceeds maxForce: the overload's
// draw of a random number keeps its place among the draws of the motion's first kernel.
class MotionProcessor
{
public:
    // The same for every thread of the step.
    __device__ __inline__ static bool isFluidMovedByFluidKernel(SimulationData const& data)
    {
        return !data.objectGrid.mayHoldNonFluid() && cudaSimulationParameters.numLayers == 0;
    }

    // Called by the fluid kernel for each object after its force and density, where
    // isFluidMovedByFluidKernel holds; marks the objects that it leaves to the motion's kernels.
    __device__ __inline__ static void moveFluidParticle(SimulationData& data, int index, Object* object)
    {
        // Without other objects there are no walls and no cells, for which a part of the motion would wait.
        auto const hasByte = data.objectKinds.hasByte(index);
        auto const movesAlone = hasByte && object->type == ObjectType_Fluid && object->numConnections == 0 && !object->isStatic();
        if (!movesAlone || exceedsMaxForce(data, object)) {
            if (hasByte) {
                data.objectKinds.addKinds(index, ObjectKind_ForcesPending);
                data.objectKinds.addToRecordedKinds(ObjectKind_ForcesPending);
            }
            return;
        }
        takeOverDensity(object);
        applyForce(object);
        updatePosition(data, object);
        updateVelocity(data, index, object);
        FrictionProcessor::applyFriction(data, object);
    }

    // Takes over the density of the fluid kernel, lets an overloaded object lose all its connections and
    // applies the fluid and field forces; moves the objects that nothing else moves in the motion on.
    __device__ __inline__ static void applyForces(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto const numObjects = objects.getNumOrigEntries();
        auto const shortcuts = getShortcuts(data, objects.getNumEntries());
        auto const forcesPending = getForcesPendingFilter(data);
        auto partition = calcSystemThreadPartition(numObjects);
        uint8_t pendingOfThread = 0;
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!forcesPending.mayMatch(index)) {
                continue;
            }
            forcesPending.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Motion);
            auto object = objects.at(index);
            if (!object) {
                continue;
            }
            checkForce(data, object);
            applyForce(object);
            auto const pending = getPendingMotion(data, index, object, shortcuts);
            if ((pending & ObjectKind_PositionPending) == 0) {
                updatePosition(data, object);
            }
            if ((pending & ObjectKind_VelocityPending) == 0) {
                updateVelocity(data, index, object);
            }
            if ((pending & ObjectKind_FrictionPending) == 0) {
                FrictionProcessor::applyFriction(data, object);
            }
            if (pending != 0 && data.objectKinds.hasByte(index)) {
                data.objectKinds.addKinds(index, pending);
            }
            pendingOfThread |= pending;
        }
        data.objectKinds.addToRecordedKinds(pendingOfThread);
    }

    // The objects that the motion's first kernel visits.
    __device__ __inline__ static ObjectKindFilter getForcesPendingFilter(SimulationData const& data)
    {
        return isFluidMovedByFluidKernel(data) ? data.objectKinds.getFilterForAnyOf(ObjectKind_ForcesPending) : ObjectKindFilter::everyObject();
    }

    __device__ __inline__ static void verletPositionUpdate(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto const pending = data.objectKinds.getFilterForAnyOf(ObjectKind_PositionPending);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!pending.mayMatch(index)) {
                continue;
            }
            pending.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Motion);
            if (auto object = objects.at(index)) {
                updatePosition(data, object);
            }
        }
    }

    // Ends an object's move of the step: it bounces off the static walls it crossed.
    __device__ __inline__ static void verletVelocityUpdate(SimulationData& data)
    {
        auto& objects = data.entities.objects;
        auto const pending = data.objectKinds.getFilterForAnyOf(ObjectKind_VelocityPending);
        auto partition = calcSystemThreadPartition(objects.getNumOrigEntries());
        for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
            if (!pending.mayMatch(index)) {
                continue;
            }
            pending.prefetchForLaterThread(objects, index, partition.endIndex, ObjectRecordPart::Motion);
            if (auto object = objects.at(index)) {
                updateVelocity(data, index, object);
            }
        }
    }

private:
    // Caps the kick of a single step so that a packed fluid cannot blow up.
    static constexpr float MaxVelocityChange = 0.4f;
    // The least density a force is divided by, so that the kick of a thinly surrounded object stays bounded.
    static constexpr float MinDensity = 0.05f;

    // The same for every thread of the step.
    struct Shortcuts
    {
        bool velocity;
        bool friction;
    };

    __device__ __inline__ static Shortcuts getShortcuts(SimulationData const& data, int numObjects)
    {
        auto const velocity = !data.solidGrid.hasStaticWalls();
        return {velocity, velocity && data.objectKinds.holdsNoneOf(ObjectKind_Cell, numObjects)};
    }

    // An entry without a byte leaves all to the later kernels, which visit it anyway.
    __device__ __inline__ static uint8_t getPendingMotion(SimulationData const& data, int index, Object const* object, Shortcuts const& shortcuts)
    {
        constexpr uint8_t All = ObjectKind_PositionPending | ObjectKind_VelocityPending | ObjectKind_FrictionPending;
        auto const movesAlone = object->numConnections == 0 && (object->type == ObjectType_Fluid || object->type == ObjectType_Solid);
        if (!movesAlone || !data.objectKinds.hasByte(index)) {
            return All;
        }
        if (!shortcuts.velocity) {
            return ObjectKind_VelocityPending | ObjectKind_FrictionPending;
        }
        return shortcuts.friction ? 0 : ObjectKind_FrictionPending;
    }

    __device__ __inline__ static bool exceedsMaxForce(SimulationData const& data, Object* object)
    {
        auto maxForce = ParameterCalculator::calcParameter(cudaSimulationParameters.maxForce, data, object->pos, object->color);
        return CudaMath::length(PhysicsScratch::getForce(object)) > maxForce;
    }

    __device__ __inline__ static void takeOverDensity(Object* object) { object->density = *PhysicsScratch::newDensity(object); }

    __device__ __inline__ static void checkForce(SimulationData& data, Object* object)
    {
        takeOverDensity(object);
        if (object->isStatic()) {
            return;
        }
        if (exceedsMaxForce(data, object) && data.numberGen1.random() < 0.2f) {
            ObjectConnectionProcessor::scheduleDeleteAllConnections(data, object);
        }
    }

    __device__ __inline__ static void applyForce(Object* object)
    {
        if (object->isStatic()) {
            return;
        }
        auto const& parameters = cudaSimulationParameters;
        // fmaxf(MinDensity, density) without the library call: a density that is not a number gives MinDensity too.
        auto const density = object->density > MinDensity ? object->density : MinDensity;
        auto velocityChange = PhysicsScratch::getForce(object) * 0.5f / density;
        auto changeLength = CudaMath::length(velocityChange);
        // A force that is not finite has no direction to cap along: it gives no kick, so that no velocity
        // becomes a value that a file cannot hold.
        if (!isfinite(changeLength)) {
            velocityChange = {0, 0};
        } else if (changeLength > MaxVelocityChange) {
            velocityChange = velocityChange * (MaxVelocityChange / changeLength);
        }
        object->vel += velocityChange;
        auto speed = CudaMath::length(object->vel);
        if (speed > parameters.maxVelocity.baseValue) {
            object->vel = CudaMath::getNormalized(object->vel) * parameters.maxVelocity.baseValue;
        }
        PhysicsScratch::setForce(object, {0, 0});
    }

    // Inlined: the fluid kernel moves every particle through it, and a call costs as much as the update.
    __device__ __forceinline__ static void updatePosition(SimulationData& data, Object* object)
    {
        auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;
        if (object->isStatic()) {
            object->pos += object->vel * timestepSize;
        } else {
            auto force = PhysicsScratch::getForce(object);
            object->pos += object->vel * timestepSize + force * (timestepSize * timestepSize / 2);
            PhysicsScratch::setPreviousForce(object, force);
            PhysicsScratch::setForce(object, {0, 0});
        }
        data.worldGeometry.correctPosition(object->pos);
    }

    __device__ __inline__ static void updateVelocity(SimulationData& data, int index, Object* object)
    {
        auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;
        if (!object->isStatic()) {
            object->vel += (PhysicsScratch::getPreviousForce(object) + PhysicsScratch::getForce(object)) * (timestepSize / 2);
            WallCollisionProcessor::bounceOffStaticWalls(data, index, object);
        }
        PhysicsScratch::clearSecondWord(object);
    }
};
