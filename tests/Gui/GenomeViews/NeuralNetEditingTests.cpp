/*
 * Checks the functions that edit and plot a neural net as plain computations, without a window. A
 * net has 12 outputs and 16 inputs; its weights lie row by row, so the one from input i to output
 * o is at o * 16 + i. Tests fill the arrays, call one function after another on them and compare
 * raw weight codes, where 32 is the code that passes a signal straight through.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Data/Description/NeuralNetGenomeDesc.h"
#include "Gui/GenomeViews/NeuralNetEditing.h"

namespace
{
    // Copies the net's vectors, so a temporary net may be passed. The connection weights stay out.
    NeuralNetArrays arraysOf(NeuralNetGenomeDesc const& net)
    {
        return {net._weights, net._biases, net._activationFunctions};
    }
}

TEST(NeuralNetEditingTests, columnsOfConnectionWeightSlidersAlwaysFillWholeRows)
{
    struct Case
    {
        int fittingCells;
        int columns;
    };
    // Six weights are shared out, so a row count only fits with 1, 2, 3 or 6 columns: with room
    // for 5 cells the answer is 3, as 5 columns would leave a ragged last row. No room still gives
    // one column.
    for (auto [fittingCells, columns] : {Case{-1, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 3}, Case{5, 3}, Case{6, 6}, Case{11, 6}}) {
        EXPECT_EQ(columns, NeuralNetEditing::calcConnectionWeightColumns(fittingCells)) << fittingCells << " cells fit";
    }
}

TEST(NeuralNetEditingTests, identityPassesSignalsAndMemoryStraightThroughAndLeavesTelemetryUnweighted)
{
    auto arrays = arraysOf(NeuralNetGenomeDesc());
    // Random values first, so that setIdentity has to overwrite every entry.
    NeuralNetEditing::randomize(arrays);
    NeuralNetEditing::setIdentity(arrays);
    for (int output = 0; output < 12; ++output) {
        for (int input = 0; input < 16; ++input) {
            EXPECT_EQ(input == output ? 32 : 0, arrays.weights[output * 16 + input].getRaw()) << "output " << output << ", input " << input;
        }
        EXPECT_EQ(0, arrays.biases[output]);
        EXPECT_EQ(ActivationFunction_Identity, arrays.activationFunctions[output]);
    }
}

TEST(NeuralNetEditingTests, clearAndRandomizeStayWithinTheValueRangesAndNeverWriteBeyondShortVectors)
{
    auto arrays = arraysOf(NeuralNetGenomeDesc());
    NeuralNetEditing::randomize(arrays);
    for (auto weight : arrays.weights) {
        EXPECT_GE(weight.getRaw(), -64);
        EXPECT_LE(weight.getRaw(), 64);
    }
    for (auto bias : arrays.biases) {
        EXPECT_LE(std::abs(bias), 0.2f + 1e-6f);
    }
    for (auto function : arrays.activationFunctions) {
        EXPECT_LT(function, 6);
    }
    NeuralNetEditing::clear(arrays);
    EXPECT_EQ(arraysOf(NeuralNetGenomeDesc{._weights = std::vector<NeuralNetWeight>(192)}), arrays);

    // Five weights end within the first row: index 0 is the only diagonal entry left, the next
    // would be 1 * 16 + 1 = 17.
    NeuralNetArrays shortArrays{std::vector<NeuralNetWeight>(5), std::vector<float>(2), std::vector<ActivationFunction>(1)};
    NeuralNetEditing::randomize(shortArrays);
    NeuralNetEditing::setIdentity(shortArrays);
    EXPECT_EQ(5, shortArrays.weights.size());
    EXPECT_EQ(32, shortArrays.weights[0].getRaw());
    EXPECT_EQ(2, shortArrays.biases.size());
}

TEST(NeuralNetEditingTests, activationFunctionsAsPlotted)
{
    struct Case
    {
        int function;
        float x;
        float y;
    };
    // Function 5 wraps by 2: 1.5 - 2 = -0.5 and -1.5 + 2 = 0.5. Number 9 lies outside 0 to 5 and
    // yields 0.
    for (auto [function, x, y] : {
             Case{0, 1.0f, std::tanh(1.0f)},
             Case{1, 0.0f, 1.0f},
             Case{1, -0.01f, 0.0f},
             Case{2, -1.5f, -1.5f},
             Case{3, -1.5f, 1.5f},
             Case{4, 1.0f, std::exp(-2.0f)},
             Case{5, 1.5f, -0.5f},
             Case{5, -1.5f, 0.5f},
             Case{5, 0.25f, 0.25f},
             Case{9, 1.0f, 0.0f},
         }) {
        EXPECT_NEAR(y, NeuralNetEditing::evaluateActivationFunction(function, x), 1e-5f) << "function " << function << " at " << x;
    }
}

TEST(NeuralNetEditingTests, curvesAreDrawnWeakestFirstAndTheSelectedConnectionLastEvenWhenItsWeightIsZero)
{
    std::vector<NeuralNetWeight> weights(192);
    weights[0 * 16 + 3] = NeuralNetWeight::fromRaw(-128);
    weights[2 * 16 + 1] = NeuralNetWeight::fromRaw(16);
    weights[5 * 16 + 0] = NeuralNetWeight::fromRaw(64);

    // The order follows the magnitude, raw 16, 64, then -128. The selected connection has weight
    // zero and is added as a fourth edge.
    auto edges = NeuralNetEditing::collectWeightEdges(weights, 7, 11);
    ASSERT_EQ(4, edges.size());
    EXPECT_EQ(2, edges[0].output);
    EXPECT_EQ(5, edges[1].output);
    EXPECT_EQ(0, edges[2].output);
    EXPECT_TRUE(edges[3].selected);
    EXPECT_EQ(7, edges[3].input);
    EXPECT_EQ(11, edges[3].output);

    EXPECT_FLOAT_EQ(0.7f, NeuralNetEditing::calcEdgeThickness(edges[3]));
    EXPECT_FLOAT_EQ(2.0f, NeuralNetEditing::calcEdgeThickness(edges[2]));
    edges[2].selected = true;
    EXPECT_FLOAT_EQ(3.4f, NeuralNetEditing::calcEdgeThickness(edges[2]));

    // This connection already has a weight, so it moves to the end and is not added twice.
    auto selectedStrong = NeuralNetEditing::collectWeightEdges(weights, 3, 0);
    EXPECT_EQ(3, selectedStrong.size());
    EXPECT_TRUE(selectedStrong.back().selected);
    EXPECT_EQ(-4.0f, selectedStrong.back().weight);
}

TEST(NeuralNetEditingTests, biasBarsGrowOpaqueUpToABiasOfTwo)
{
    EXPECT_FLOAT_EQ(1.0f, NeuralNetEditing::calcBiasAlpha(2.0f));
    EXPECT_FLOAT_EQ(1.0f, NeuralNetEditing::calcBiasAlpha(-7.0f));
    EXPECT_LT(NeuralNetEditing::calcBiasAlpha(0.1f), NeuralNetEditing::calcBiasAlpha(0.5f));
}
