#pragma once

#include "Engine/Impl/Kernels/Core/Base.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Core/CudaMath.cuh"
#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Core/SimulationData.cuh"
#include "Engine/Impl/Kernels/Core/ThreadPartition.cuh"
#include "Engine/Impl/Kernels/Core/VelocityBound.cuh"

// The force fields of the layers: a vortex, an attraction, a drift or a drifting curl-noise flow around a
// layer's centre, blended over the layers by their weights. The field changes velocities directly, once per
// time step, and is not scaled by the time step size.
class ForceFieldProcessor
{
public:
    __device__ __inline__ static void applyForceFields(SimulationData& data)
    {
        auto timestep = *data.timestep;
        auto& objects = data.entities.objects;
        auto objectPartition = calcSystemThreadPartition(objects.getNumEntries());
        for (int index = objectPartition.startIndex; index <= objectPartition.endIndex; index += objectPartition.stride) {
            auto object = objects.at(index);
            if (!object || object->isStatic()) {
                continue;
            }
            object->vel += calcField(data, object->pos, getMass(object->type), timestep);
        }
        auto& energies = data.entities.energies;
        auto particlePartition = calcSystemThreadPartition(energies.getNumEntries());
        for (int index = particlePartition.startIndex; index <= particlePartition.endIndex; index += particlePartition.stride) {
            auto particle = energies.at(index);
            if (!particle) {
                continue;
            }
            particle->vel = boundVelocity(particle->vel + calcField(data, particle->pos, 1.0f, timestep));
        }
    }

    __device__ __inline__ static float2 calcField(SimulationData& data, float2 const& pos, float mass, uint64_t timestep)
    {
        auto const& parameters = cudaSimulationParameters;
        float2 field{0, 0};
        for (int layer = 0; layer < parameters.numLayers; ++layer) {
            auto const& fieldType = parameters.forceFieldType.layerValues[layer];
            if (!fieldType.enabled || fieldType.value < FieldType_Radial || fieldType.value > FieldType_PerlinNoise) {
                continue;
            }
            auto acceleration = calcAcceleration(data, fieldType.value, layer, pos, mass, timestep);
            auto weight = ParameterCalculator::calcWeight(data, layer, pos);
            field = field * weight + acceleration * (1 - weight);
        }
        return field;
    }

private:
    static constexpr int FieldType_Radial = 1;
    static constexpr int FieldType_Central = 2;
    static constexpr int FieldType_Linear = 3;
    static constexpr int FieldType_PerlinNoise = 4;
    static constexpr int Orientation_Clockwise = 0;

    __device__ __inline__ static float getMass(uint32_t objectType)
    {
        switch (objectType) {
        case ObjectType_Solid:
            return 2.0f;
        case ObjectType_Fluid:
            return 0.1f;
        default:
            return 1.0f;
        }
    }

    __device__ __inline__ static float2 getLayerCenter(int layer)
    {
        auto const& center = cudaSimulationParameters.layerPosition.layerValues[layer];
        return {center.x, center.y};
    }

    __device__ __inline__ static float2 calcAcceleration(SimulationData& data, int fieldType, int layer, float2 const& pos, float mass, uint64_t timestep)
    {
        switch (fieldType) {
        case FieldType_Radial:
            return calcRadialAcceleration(data, layer, pos);
        case FieldType_Central:
            return calcCentralAcceleration(data, layer, pos);
        case FieldType_Linear:
            return calcLinearAcceleration(layer);
        default:
            return calcPerlinNoiseAcceleration(data, layer, pos, mass, timestep);
        }
    }

    __device__ __inline__ static float getHeight(SimulationData& data, int layer, float2 const& pos)
    {
        auto const& parameters = cudaSimulationParameters;
        auto orientation = parameters.radialForceFieldOrientation.layerValues[layer] == Orientation_Clockwise ? 1.0f : -1.0f;
        auto distance = CudaMath::length(data.worldGeometry.getCorrectedDirection(pos - getLayerCenter(layer)));
        return orientation * sqrtf(distance) * parameters.radialForceFieldStrength.layerValues[layer];
    }

    __device__ __inline__ static float2 calcRadialAcceleration(SimulationData& data, int layer, float2 const& pos)
    {
        auto height = getHeight(data, layer, pos);
        float2 gradient{getHeight(data, layer, pos + float2{1, 0}) - height, getHeight(data, layer, pos + float2{0, 1}) - height};
        auto angle = (cudaSimulationParameters.radialForceFieldDriftAngle.layerValues[layer] + 90.0f) * DEG_TO_RAD;
        auto cosine = cosf(angle);
        auto sine = sinf(angle);
        return {gradient.x * cosine - gradient.y * sine, gradient.x * sine + gradient.y * cosine};
    }

    __device__ __inline__ static float2 calcCentralAcceleration(SimulationData& data, int layer, float2 const& pos)
    {
        auto toCenter = data.worldGeometry.getCorrectedDirection(getLayerCenter(layer) - pos);
        return toCenter * (cudaSimulationParameters.centralForceFieldStrength.layerValues[layer] / (CudaMath::lengthSquared(toCenter) + 50));
    }

    __device__ __inline__ static float2 calcLinearAcceleration(int layer)
    {
        auto const& parameters = cudaSimulationParameters;
        return CudaMath::unitVectorOfAngle(parameters.linearForceFieldAngle.layerValues[layer]) * parameters.linearForceFieldStrength.layerValues[layer];
    }

    __device__ __inline__ static uint32_t hash(uint32_t x)
    {
        x ^= x >> 16;
        x *= 73244475u;
        x ^= x >> 16;
        x *= 73244475u;
        x ^= x >> 16;
        return x;
    }

    __device__ __inline__ static float fade(float x) { return x * x * x * (x * (x * 6 - 15) + 10); }

    __device__ __inline__ static float gradientNoise(float2 const& q, uint32_t seed)
    {
        auto ix = floorInt(q.x);
        auto iy = floorInt(q.y);
        auto fx = q.x - toFloat(ix);
        auto fy = q.y - toFloat(iy);
        float corners[2][2];
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                auto gradient = hash(hash(static_cast<uint32_t>(ix + i)) + static_cast<uint32_t>(iy + j) + seed) & 3;
                auto u = fx - toFloat(i);
                auto v = fy - toFloat(j);
                corners[i][j] = gradient == 0 ? u : (gradient == 1 ? -u : (gradient == 2 ? v : -v));
            }
        }
        auto weightX = fade(fx);
        auto weightY = fade(fy);
        auto bottom = corners[0][0] + weightX * (corners[1][0] - corners[0][0]);
        auto top = corners[0][1] + weightX * (corners[1][1] - corners[0][1]);
        return bottom + weightY * (top - bottom);
    }

    __device__ __inline__ static float timeBlendedNoise(float2 const& q, uint32_t seed0, uint32_t seed1, float timeFraction)
    {
        auto noise0 = gradientNoise(q, seed0);
        return noise0 + timeFraction * (gradientNoise(q, seed1) - noise0);
    }

    // Curl of a noise field renewed every "temporal structure size" steps, so the flow is divergence free.
    __device__ __inline__ static float2 calcPerlinNoiseAcceleration(SimulationData& data, int layer, float2 const& pos, float mass, uint64_t timestep)
    {
        auto const& parameters = cudaSimulationParameters;
        auto spatialSize = fmaxf(0.1f, parameters.perlinForceFieldSpatialStructureSize.layerValues[layer]);
        auto temporalSize = fmaxf(1.0f, parameters.perlinForceFieldTemporalStructureSize.layerValues[layer]);
        auto q = data.worldGeometry.getCorrectedDirection(pos - getLayerCenter(layer)) / spatialSize;
        auto time = static_cast<float>(timestep) / temporalSize;
        auto timeSlice = floorf(time);
        auto timeFraction = time - timeSlice;
        auto seed0 = hash(static_cast<uint32_t>(static_cast<int64_t>(timeSlice)));
        auto seed1 = hash(static_cast<uint32_t>(static_cast<int64_t>(timeSlice) + 1));

        auto step = 1 / spatialSize;
        auto noise = timeBlendedNoise(q, seed0, seed1, timeFraction);
        auto dx = timeBlendedNoise(q + float2{step, 0}, seed0, seed1, timeFraction) - noise;
        auto dy = timeBlendedNoise(q + float2{0, step}, seed0, seed1, timeFraction) - noise;
        return float2{-dy, dx} * (parameters.perlinForceFieldStrength.layerValues[layer] / mass);
    }
};

__global__ void cudaApplyForceFields(SharedKernelArgument<SimulationData> data)
{
    ForceFieldProcessor::applyForceFields(data);
}
