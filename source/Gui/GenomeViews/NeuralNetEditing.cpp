/*
 * Edits a network's arrays in place and supplies the numbers for plotting it. Weights lie in one
 * flat vector, output by output, at output * NEURAL_NET_INPUTS + input; the editing and collecting
 * functions share this order and check the index against the vector size.
 */
#include "NeuralNetEditing.h"

#include <algorithm>
#include <cmath>

#include "Base/NumberGenerator.h"
#include "Data/Description/DescriptionConstants.h"

namespace
{
    constexpr float ZeroThreshold = 0.0001f;

    template <typename T>
    void fillEntries(std::vector<T>& values, T value)
    {
        std::fill(values.begin(), values.end(), value);
    }
}

void NeuralNetEditing::clear(NeuralNetArrays& arrays)
{
    fillEntries(arrays.weights, NeuralNetWeight());
    fillEntries(arrays.biases, 0.0f);
    fillEntries(arrays.activationFunctions, static_cast<ActivationFunction>(ActivationFunction_Identity));
}

void NeuralNetEditing::setIdentity(NeuralNetArrays& arrays)
{
    // Clearing first leaves the diagonal as the only non-zero weights, with zero biases and
    // identity activation.
    clear(arrays);
    for (int k = 0; k < NEURAL_NET_OUTPUTS; ++k) {
        auto index = static_cast<size_t>(k * NEURAL_NET_INPUTS + k);
        if (index < arrays.weights.size()) {
            arrays.weights[index] = NeuralNetWeight::fromRaw(32);
        }
    }
}

void NeuralNetEditing::randomize(NeuralNetArrays& arrays)
{
    auto& numberGenerator = NumberGenerator::get();
    for (int output = 0; output < NEURAL_NET_OUTPUTS; ++output) {
        for (int input = 0; input < NEURAL_NET_INPUTS; ++input) {
            // Drawn before the size check, so a short vector does not shift the random numbers
            // that later entries receive.
            auto value = numberGenerator.getRandomFloat(-2.0f, 2.0f);
            auto index = static_cast<size_t>(output * NEURAL_NET_INPUTS + input);
            if (index < arrays.weights.size()) {
                arrays.weights[index] = NeuralNetWeight::fromFloat(value);
            }
        }
        auto bias = numberGenerator.getRandomFloat(-0.2f, 0.2f);
        if (static_cast<size_t>(output) < arrays.biases.size()) {
            arrays.biases[output] = bias;
        }
        auto activationFunction = static_cast<ActivationFunction>(numberGenerator.getRandomInt(6));
        if (static_cast<size_t>(output) < arrays.activationFunctions.size()) {
            arrays.activationFunctions[output] = activationFunction;
        }
    }
}

float NeuralNetEditing::evaluateActivationFunction(int activationFunction, float x)
{
    switch (activationFunction) {
    case ActivationFunction_Tanh:
        return std::tanh(x);
    case ActivationFunction_BinaryStep:
        return x >= 0 ? 1.0f : 0.0f;
    case ActivationFunction_Identity:
        return x;
    case ActivationFunction_AbsoluteValue:
        return std::abs(x);
    case ActivationFunction_Gaussian:
        return std::exp(-2 * x * x);
    case ActivationFunction_Mod:
        // Wraps x into the range from -1 up to but excluding 1. The inner fmod keeps the sign of
        // its argument, so 2 is added before the second: -1.5 goes to -0.5, then 1.5, then 0.5,
        // while 1.5 ends at -0.5.
        return std::fmod(std::fmod(x + 1, 2.0f) + 2, 2.0f) - 1;
    default:
        return 0;
    }
}

int NeuralNetEditing::calcConnectionWeightColumns(int fittingCells)
{
    if (fittingCells < 2) {
        return 1;
    }
    // Tries column counts downwards until one divides the number of sliders. With six sliders and
    // room for 5, it rejects 5 and 4 and returns 3.
    for (int columns = std::min(fittingCells, MAX_OBJECT_CONNECTIONS); columns > 1; --columns) {
        if (MAX_OBJECT_CONNECTIONS % columns == 0) {
            return columns;
        }
    }
    return 1;
}

std::vector<WeightEdge> NeuralNetEditing::collectWeightEdges(std::vector<NeuralNetWeight> const& weights, int selectedInput, int selectedOutput)
{
    std::vector<WeightEdge> result;
    result.reserve(NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS);
    for (int output = 0; output < NEURAL_NET_OUTPUTS; ++output) {
        for (int input = 0; input < NEURAL_NET_INPUTS; ++input) {
            auto index = static_cast<size_t>(output * NEURAL_NET_INPUTS + input);
            // A weight missing from the vector counts as zero, so its curve appears only if it is
            // selected.
            auto weight = index < weights.size() ? weights[index].toFloat() : 0.0f;
            auto selected = output == selectedOutput && input == selectedInput;
            if (std::abs(weight) > ZeroThreshold || selected) {
                result.emplace_back(WeightEdge{.input = input, .output = output, .weight = weight, .selected = selected});
            }
        }
    }
    // Sorting by magnitude puts -1.5 after 0.5, so that strong curves cover weak ones when drawn
    // in this order.
    std::sort(result.begin(), result.end(), [](WeightEdge const& left, WeightEdge const& right) {
        if (left.selected != right.selected) {
            return !left.selected;
        }
        return std::abs(left.weight) < std::abs(right.weight);
    });
    return result;
}

float NeuralNetEditing::calcEdgeThickness(WeightEdge const& edge)
{
    // The weight is capped at 2 before the selection factor: a selected weight of 3 gives 2 * 1.7
    // = 3.4, while an unselected 0.1 is raised to 0.7.
    return std::max(std::min(std::abs(edge.weight), 2.0f) * (edge.selected ? 1.7f : 1.0f), 0.7f);
}

float NeuralNetEditing::calcBiasAlpha(float bias)
{
    // Dividing by log(31) scales the logarithm to 0..1. A bias of 0.2 gives log(4) / log(31),
    // about 0.40, and so an opacity of about 0.61.
    return 0.35f + 0.65f * std::log(1 + 30 * std::min(std::abs(bias) / 2, 1.0f)) / std::log(31.0f);
}
