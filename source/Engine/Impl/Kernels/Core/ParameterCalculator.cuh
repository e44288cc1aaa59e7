#pragma once

#include <cmath>

#include "Base.cuh"
#include "ConstantMemory.cuh"
#include "CudaMath.cuh"
#include "Float2Operators.cuh"
#include "SimulationData.cuh"

// The value of a layered parameter at a world position: the base value, blended with every enabled layer in
// index order by the layer's weight there. Reads constant memory only, so an upload takes effect with the
// next kernel launch.
class ParameterCalculator
{
public:
    // How much of the value below a layer survives at pos: 1 outside the layer, 1 - opacity inside its core.
    __device__ __inline__ static float calcWeight(SimulationData const& data, int layerIndex, float2 const& pos)
    {
        if (cudaSimulationParameters.layerShape.layerValues[layerIndex] == LayerShape_Rectangular) {
            return calcWeightForRectLayer(data, layerIndex, pos);
        }
        return calcWeightForCircularLayer(data, layerIndex, pos);
    }

    __device__ __inline__ static float calcWeightForCircularLayer(SimulationData const& data, int layerIndex, float2 const& pos)
    {
        auto const& parameters = cudaSimulationParameters;
        auto distance = CudaMath::length(displacementToLayer(data, layerIndex, pos));
        auto coreRadius = parameters.layerCoreRadius.layerValues[layerIndex];
        auto opacity = parameters.layerOpacity.layerValues[layerIndex];
        if (distance < coreRadius) {
            return 1.0f - opacity;
        }
        return fminf(1.0f, (1.0f - opacity) + (distance - coreRadius) / (parameters.layerFadeoutRadius.layerValues[layerIndex] + 1.0f));
    }

    __device__ __inline__ static float calcWeightForRectLayer(SimulationData const& data, int layerIndex, float2 const& pos)
    {
        auto const& parameters = cudaSimulationParameters;
        auto d = displacementToLayer(data, layerIndex, pos);
        auto halfWidth = parameters.layerCoreSize.layerValues[layerIndex].x / 2;
        auto halfHeight = parameters.layerCoreSize.layerValues[layerIndex].y / 2;
        auto opacity = parameters.layerOpacity.layerValues[layerIndex];
        if (fabsf(d.x) <= halfWidth && fabsf(d.y) <= halfHeight) {
            return 1.0f - opacity;
        }
        float2 outside{fmaxf(0.0f, fabsf(d.x) - halfWidth), fmaxf(0.0f, fabsf(d.y) - halfHeight)};
        return fminf(1.0f, (1.0f - opacity) + CudaMath::length(outside) / (parameters.layerFadeoutRadius.layerValues[layerIndex] + 1.0f));
    }

    __device__ __inline__ static float calcParameter(BaseLayerParameter<float> const& parameter, SimulationData const& data, float2 const& pos)
    {
        return blend(data, pos, parameter.baseValue, [&](int layer, float& value) {
            value = parameter.layerValues[layer].value;
            return parameter.layerValues[layer].enabled;
        });
    }

    __device__ __inline__ static float
    calcParameter(BaseLayerParameter<ColorVector<float>> const& parameter, SimulationData const& data, float2 const& pos, int color)
    {
        return blend(data, pos, parameter.baseValue.values[color], [&](int layer, float& value) {
            value = parameter.layerValues[layer].value.values[color];
            return parameter.layerValues[layer].enabled;
        });
    }

    __device__ __inline__ static float
    calcParameter(BaseLayerParameter<ColorMatrix<float>> const& parameter, SimulationData const& data, float2 const& pos, int color1, int color2)
    {
        return blend(data, pos, parameter.baseValue.values[color1][color2], [&](int layer, float& value) {
            value = parameter.layerValues[layer].value.values[color1][color2];
            return parameter.layerValues[layer].enabled;
        });
    }

    // For kinds that cannot be blended: the first enabled layer (index order) whose core fully covers pos,
    // or -1 for the base value.
    template <typename T>
    __device__ __inline__ static int getFirstMatchingLayerOrBase(SimulationData const& data, float2 const& pos, BaseLayerParameter<T> const& parameter)
    {
        for (int layer = 0; layer < cudaSimulationParameters.numLayers; ++layer) {
            if (parameter.layerValues[layer].enabled && calcWeight(data, layer, pos) < FullCoverageWeight) {
                return layer;
            }
        }
        return -1;
    }

    // Whether a layer that disables radiation sources fully covers pos.
    __device__ __inline__ static bool isCoveredByLayers(SimulationData const& data, float2 const& pos)
    {
        for (int layer = 0; layer < cudaSimulationParameters.numLayers; ++layer) {
            if (cudaSimulationParameters.disableRadiationSources.layerValues[layer] && calcWeight(data, layer, pos) < FullCoverageWeight) {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr float FullCoverageWeight = 0.0001f;
    static constexpr int LayerShape_Rectangular = 1;

    __device__ __inline__ static float2 displacementToLayer(SimulationData const& data, int layerIndex, float2 const& pos)
    {
        auto const& layerPos = cudaSimulationParameters.layerPosition.layerValues[layerIndex];
        return data.worldGeometry.getCorrectedDirection(float2{layerPos.x, layerPos.y} - pos);
    }

    // Disabled layers are skipped before any geometry is computed.
    template <typename LayerValue>
    __device__ __inline__ static float blend(SimulationData const& data, float2 const& pos, float baseValue, LayerValue const& layerValue)
    {
        auto result = baseValue;
        for (int layer = 0; layer < cudaSimulationParameters.numLayers; ++layer) {
            float value;
            if (layerValue(layer, value)) {
                auto weight = calcWeight(data, layer, pos);
                result = result * weight + value * (1.0f - weight);
            }
        }
        return result;
    }
};
