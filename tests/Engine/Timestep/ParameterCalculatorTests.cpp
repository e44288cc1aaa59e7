/*
 * Checks how a parameter's base value is blended with the layers at a position, and how opaque
 * layers switch off radiation sources. A test fills the parameters on the host and has to upload
 * them before it launches a kernel, because the kernels read the uploaded copy. The layer helpers
 * write the same value into a plain, a per-colour and a colour-pair parameter, so one expected
 * number serves for the three kinds of lookup.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/Core/ParameterCalculator.cuh"
#include "Engine/Impl/Kernels/Energy/EnergyProcessor.cuh"
#include "TimestepTestWorld.h"

namespace
{
    struct ParameterValues
    {
        float friction;
        float colorValue;      // radiation type I strength of colour 3
        float colorPairValue;  // food chain value of colours 2, 5
        int firstMatchingLayer;
        bool coveredByLayers;
    };

    // Colour 3 and the colour pair 2, 5 are the entries that setBaseValues and addCircularLayer
    // fill, so the indices in these functions have to agree.
    __global__ void cudaCalcParameterValues(SimulationData data, float2 pos, ParameterValues* result)
    {
        auto const& parameters = cudaSimulationParameters;
        result->friction = ParameterCalculator::calcParameter(parameters.friction, data, pos);
        result->colorValue = ParameterCalculator::calcParameter(parameters.radiationType1Strength, data, pos, 3);
        result->colorPairValue = ParameterCalculator::calcParameter(parameters.attackerFoodChainColorMatrix, data, pos, 2, 5);
        result->firstMatchingLayer = ParameterCalculator::getFirstMatchingLayerOrBase(data, pos, parameters.colorTransitionRules);
        result->coveredByLayers = ParameterCalculator::isCoveredByLayers(data, pos);
    }

    __global__ void cudaCalcActiveSources(SimulationData data)
    {
        EnergyProcessor::calcActiveSources(data);
    }

    constexpr float BaseValue = 2.0f;

    // Appends a layer that overrides the tested parameters. It takes the next free layer index and
    // raises numLayers, so layers count from 0 in the order of the calls, with later ones blended
    // on top.
    void addCircularLayer(SimulationParameters& parameters, RealVector2D pos, float coreRadius, float fadeout, float opacity, float value)
    {
        auto layer = parameters.numLayers++;
        parameters.layerShape.layerValues[layer] = 0;
        parameters.layerPosition.layerValues[layer] = pos;
        parameters.layerCoreRadius.layerValues[layer] = coreRadius;
        parameters.layerFadeoutRadius.layerValues[layer] = fadeout;
        parameters.layerOpacity.layerValues[layer] = opacity;
        parameters.friction.layerValues[layer] = {value, true};
        parameters.radiationType1Strength.layerValues[layer].value.values[3] = value;
        parameters.radiationType1Strength.layerValues[layer].enabled = true;
        parameters.attackerFoodChainColorMatrix.layerValues[layer].value.values[2][5] = value;
        parameters.attackerFoodChainColorMatrix.layerValues[layer].enabled = true;
        parameters.colorTransitionRules.layerValues[layer].enabled = true;
    }

    // Builds on the circular layer and then changes its shape. The size is the full extent of the
    // core: 10 by 6 around (30, 30) spans x from 25 to 35 and y from 27 to 33.
    void addRectLayer(SimulationParameters& parameters, RealVector2D pos, RealVector2D size, float fadeout, float value)
    {
        addCircularLayer(parameters, pos, 0, fadeout, 1.0f, value);
        auto layer = parameters.numLayers - 1;
        parameters.layerShape.layerValues[layer] = 1;
        parameters.layerCoreSize.layerValues[layer] = size;
    }

    void disableOverrides(SimulationParameters& parameters, int layer)
    {
        parameters.friction.layerValues[layer].enabled = false;
        parameters.radiationType1Strength.layerValues[layer].enabled = false;
        parameters.attackerFoodChainColorMatrix.layerValues[layer].enabled = false;
        parameters.colorTransitionRules.layerValues[layer].enabled = false;
    }

    struct BlendCase
    {
        std::string name;
        std::function<void(SimulationParameters&)> setup;
        float2 pos;
        float expectedValue;
        // -1 stands for the base, when no layer matches.
        int expectedFirstMatchingLayer;
    };
}

class ParameterCalculatorTests : public TimestepTestWorld
{
protected:
    ParameterValues calcAt(float2 pos)
    {
        DeviceValue<ParameterValues> result;
        launchAndWait(cudaCalcParameterValues, 1, 1, _data, pos, result.get());
        return result.read();
    }

    void setBaseValues()
    {
        _parameters.friction.baseValue = BaseValue;
        _parameters.radiationType1Strength.baseValue.values[3] = BaseValue;
        _parameters.attackerFoodChainColorMatrix.baseValue.values[2][5] = BaseValue;
    }
};

TEST_F(ParameterCalculatorTests, valueBlendsBaseAndLayersByWeight)
{
    std::vector<BlendCase> const cases = {
        {"no layers", [](auto&) {}, {10, 10}, BaseValue, -1},
        {"core of circular layer with opacity 0.25",
         [](auto& p) {
             addCircularLayer(p, {20, 20}, 5, 9, 0.25f, 10);
         },
         {21, 20},
         0.75f * BaseValue + 0.25f * 10,
         -1},
        {"fade-out of circular layer",
         [](auto& p) {
             // At distance 6 the point is 1 beyond the core. The weight falls by 1 / (9 + 1) per
             // unit, so it is 0.25 - 0.1 = 0.15.
             addCircularLayer(p, {20, 20}, 5, 9, 0.25f, 10);
         },
         {26, 20},
         0.85f * BaseValue + 0.15f * 10,
         -1},
        {"end of fade-out at R + (F + 1) * opacity",
         [](auto& p) {
             // The weight reaches 0 at 5 + 10 * 0.25 = 7.5: a less opaque layer ends sooner with
             // the same fade-out radius.
             addCircularLayer(p, {20, 20}, 5, 9, 0.25f, 10);
         },
         {27.5f, 20},
         BaseValue,
         -1},
        {"core of opaque layer replaces base",
         [](auto& p) {
             addCircularLayer(p, {20, 20}, 5, 9, 1.0f, 10);
         },
         {20, 22},
         10,
         0},
        {"fade-out of opaque layer is no match",
         [](auto& p) {
             // The weight is 1 - 2 / 10 = 0.8. The layer still shapes the value, but a match needs
             // full weight.
             addCircularLayer(p, {20, 20}, 5, 9, 1.0f, 10);
         },
         {20, 27},
         0.2f * BaseValue + 0.8f * 10,
         -1},
        {"override disabled",
         [](auto& p) {
             addCircularLayer(p, {20, 20}, 5, 9, 1.0f, 10);
             disableOverrides(p, 0);
         },
         {20, 20},
         BaseValue,
         -1},
        {"overlapping opaque layers: value of higher index, match of lower index",
         [](auto& p) {
             // Layer 1 is blended over layer 0 and hides its 10 completely, while the search for a
             // match prefers the lowest index.
             addCircularLayer(p, {20, 20}, 5, 9, 1.0f, 10);
             addCircularLayer(p, {22, 20}, 5, 9, 1.0f, 20);
         },
         {21, 20},
         20,
         0},
        {"core of rectangular layer",
         [](auto& p) {
             addRectLayer(p, {30, 30}, {10, 6}, 4, 10);
         },
         {34, 32},
         10,
         0},
        {"fade-out of rectangular layer",
         [](auto& p) {
             addRectLayer(p, {30, 30}, {10, 6}, 4, 10);
         },
         {37, 30},
         0.4f * BaseValue + 0.6f * 10,
         -1},
        {"corner fade-out of rectangular layer uses distance to the core",
         [](auto& p) {
             // The nearest corner of the core is (35, 33), so the offsets are 2.4 and 3.2 and the
             // distance is 4, giving 1 - 4 / 5 = 0.2.
             addRectLayer(p, {30, 30}, {10, 6}, 4, 10);
         },
         {37.4f, 36.2f},
         0.8f * BaseValue + 0.2f * 10,
         -1},
        {"layer at left edge reaches the right edge",
         [](auto& p) {
             // Measured straight, the distance is 60 and far past the end of the fade-out at 5 +
             // 10 = 15. The point lies in the core only because the distance is taken across the
             // world's edge.
             addCircularLayer(p, {2, 20}, 5, 9, 1.0f, 10);
         },
         {62, 20},
         10,
         0},
        {"layer at top edge reaches the bottom edge",
         [](auto& p) {
             addCircularLayer(p, {20, 1}, 5, 9, 1.0f, 10);
         },
         {20, 46},
         10,
         0},
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Starts from default parameters so that no layer of the previous case remains; this also
        // discards the base values, which is why they are set again.
        _parameters = SimulationParameters();
        setBaseValues();
        testCase.setup(_parameters);
        uploadParameters();

        auto values = calcAt(testCase.pos);
        EXPECT_NEAR(testCase.expectedValue, values.friction, 1e-4f);
        EXPECT_NEAR(testCase.expectedValue, values.colorValue, 1e-4f);
        EXPECT_NEAR(testCase.expectedValue, values.colorPairValue, 1e-4f);
        EXPECT_EQ(testCase.expectedFirstMatchingLayer, values.firstMatchingLayer);
    }
}

TEST_F(ParameterCalculatorTests, layersDisableRadiationSourcesOnlyWhereFullyOpaque)
{
    struct Case
    {
        float opacity;
        std::vector<int> expectedActiveSources;
    };
    // Source 1 sits in the centre of the layer, the other two beyond its fade-out. With opacity
    // 0.9 it stays active, since the base still counts there with a weight of 0.1.
    for (auto const& testCase : {Case{1.0f, {0, 2}}, Case{0.9f, {0, 1, 2}}}) {
        SCOPED_TRACE(testCase.opacity);
        _parameters = SimulationParameters();
        _parameters.numSources = 3;
        _parameters.sourcePosition.sourceValues[0] = {5, 5};
        _parameters.sourcePosition.sourceValues[1] = {40, 30};
        _parameters.sourcePosition.sourceValues[2] = {60, 40};
        addCircularLayer(_parameters, {40, 30}, 5, 5, testCase.opacity, 1);
        _parameters.disableRadiationSources.layerValues[0] = true;
        uploadParameters();

        EXPECT_EQ(testCase.opacity == 1.0f, calcAt({41, 31}).coveredByLayers);
        launchAndWait(cudaCalcActiveSources, 1, 1, _data);
        auto numActive = readDeviceValue(_data.activeRadiationSources.numActiveSources);
        std::vector<int> active(numActive);
        copyDeviceToHost(active.data(), _data.activeRadiationSources.sourceIndices, numActive * sizeof(int));
        EXPECT_EQ(testCase.expectedActiveSources, active);
    }
}

TEST_F(ParameterCalculatorTests, everySourceIsActiveWithoutLayers)
{
    _parameters.numSources = 2;
    uploadParameters();
    launchAndWait(cudaCalcActiveSources, 1, 1, _data);
    // No layer was added, so both sources have to be listed, wherever they are.
    EXPECT_EQ(2u, readDeviceValue(_data.activeRadiationSources.numActiveSources));
}
