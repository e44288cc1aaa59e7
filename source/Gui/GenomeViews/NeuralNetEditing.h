#pragma once

#include <vector>

#include "Data/Description/DescriptionEnums.h"
#include "Data/Description/NeuralNetWeight.h"

// The weights, biases and activation functions of a neural network, copied and assigned as a whole (the
// connection weights are not part of it: the edit buttons never touch them).
struct NeuralNetArrays
{
    std::vector<NeuralNetWeight> weights;
    std::vector<float> biases;
    std::vector<ActivationFunction> activationFunctions;

    bool operator==(NeuralNetArrays const&) const = default;
};

// One curve of the neural-network graph.
struct WeightEdge
{
    int input = 0;
    int output = 0;
    float weight = 0;
    bool selected = false;
};

namespace NeuralNetEditing
{
    // The edits of the editor's buttons. They write only entries that exist in the vectors.
    void clear(NeuralNetArrays& arrays);
    void setIdentity(NeuralNetArrays& arrays);
    // Output by output from the process-wide number generator: 16 weights in -2..2, the bias in
    // -0.2..0.2, then the activation function.
    void randomize(NeuralNetArrays& arrays);

    // Functions 0 to 5 as the editor plots them; another value gives 0.
    float evaluateActivationFunction(int activationFunction, float x);

    // Largest divisor of 6 that is not above min(fitting cells, 6), so that the six sliders fill whole rows.
    int calcConnectionWeightColumns(int fittingCells);

    // The curves to draw, weakest first and the selected connection last; a selected zero weight is kept.
    std::vector<WeightEdge> collectWeightEdges(std::vector<NeuralNetWeight> const& weights, int selectedInput, int selectedOutput);
    float calcEdgeThickness(WeightEdge const& edge);  // unscaled pixels

    // Opacity of a non-zero bias bar: grows logarithmically with |bias| up to 1 at |bias| >= 2.
    float calcBiasAlpha(float bias);
}
