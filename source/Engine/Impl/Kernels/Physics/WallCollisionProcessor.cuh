#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "WallSegmentTrace.cuh"

// Objects bounce off walls of connected static solids. The fluid forces of a wall reach only a short way
// and are capped per step, so a fast object, or one pushed through by the overlap correction, could pass
// between two wall solids within one step. Instead the whole move of the step, from the object's position in
// the object grid (taken at the start of the step) to where it ended, is traced against the wall segments:
// an object that crossed one is put back in front of the first one it crossed, and its velocity relative to
// the wall is mirrored at it. Static objects ignore forces, so a wall takes no momentum in return.
class WallCollisionProcessor
{
public:
    // After the position and velocity updates of the step; static objects are not moved any more then, so
    // the walls stand still while this runs.
    // The check stays inline: the motion calls it for every object, and most worlds have no walls.
    __device__ __inline__ static void bounceOffStaticWalls(SimulationData& data, int objectIndex, Object* object)
    {
        if (data.solidGrid.hasStaticWalls()) {
            bounceOffWallsNear(data, objectIndex, object);
        }
    }

private:
    __device__ __inline__ static void bounceOffWallsNear(SimulationData& data, int objectIndex, Object* object)
    {
        auto const& geometry = data.worldGeometry;
        auto start = data.objectGrid.getRecords()[objectIndex].pos;
        auto step = geometry.getCorrectedDirection(object->pos - start);
        auto center = start + step / 2;
        auto radius = WallSegmentTrace::calcScanRadius(data, step);
        if (!data.solidGrid.hasSolid(center, radius)) {
            return;
        }
        auto timestepSize = cudaSimulationParameters.timestepSize.baseValue;
        WallHit first{WallSegmentTrace::NoHit, {0, 0}, {0, 0}};
        WallSegmentTrace::forEachSegmentNear<true>(data, center, radius, 0, 1, [&](Object* solid, Object* other) {
            // The wall solids have moved by their velocity in this step.
            auto toStart = geometry.getCorrectedDirection(solid->pos - start) - solid->vel * timestepSize;
            auto segment = geometry.getCorrectedDirection(other->pos - solid->pos) - (other->vel - solid->vel) * timestepSize;
            auto relativeStep = step - (solid->vel + other->vel) * (timestepSize / 2);
            auto hit = WallSegmentTrace::calcHit(toStart, segment, relativeStep, solid->vel, other->vel);
            if (hit.t < first.t) {
                first = hit;
            }
        });
        if (first.t == WallSegmentTrace::NoHit) {
            return;
        }
        // Where the object met the wall, carried along with the wall to the end of the step.
        auto relativeStep = step - first.segmentVelocity * timestepSize;
        object->pos = start + step * first.t + first.segmentVelocity * (timestepSize * (1 - first.t)) + WallSegmentTrace::calcStopOffset(relativeStep, first);
        geometry.correctPosition(object->pos);
        if (CudaMath::dot(object->vel - first.segmentVelocity, first.normal) < 0) {
            object->vel = WallSegmentTrace::reflect(object->vel, first);
        }
    }
};
