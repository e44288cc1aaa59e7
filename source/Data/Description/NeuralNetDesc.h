#pragma once

#include <vector>

#include "DescriptionConstants.h"
#include "DescriptionEnums.h"
#include "NeuralNetWeight.h"

// Neural network of a cell. The default network passes the first twelve inputs through unchanged and
// receives only the signals of connection 1.
struct NeuralNetDesc
{
    // Entry o * NEURAL_NET_INPUTS + i is the weight from input i to output o.
    std::vector<NeuralNetWeight> _weights = createIdentityNeuralNetWeights();
    std::vector<float> _biases = std::vector<float>(NEURAL_NET_OUTPUTS, 0.0f);
    std::vector<ActivationFunction> _activationFunctions = std::vector<ActivationFunction>(NEURAL_NET_OUTPUTS, ActivationFunction_Identity);
    // How strongly the signals of each neighbour are received: 0 ignores, 1 takes over, negative inverts.
    std::vector<float> _connectionWeights = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    bool operator==(NeuralNetDesc const&) const = default;
};
