#pragma once

#include <vector>

#include "DescriptionConstants.h"
#include "DescriptionEnums.h"
#include "NeuralNetWeight.h"

// Neural network given to a cell built from a genome node; same layout and defaults as NeuralNetDesc.
struct NeuralNetGenomeDesc
{
    std::vector<NeuralNetWeight> _weights = createIdentityNeuralNetWeights();
    std::vector<float> _biases = std::vector<float>(NEURAL_NET_OUTPUTS, 0.0f);
    std::vector<ActivationFunction> _activationFunctions = std::vector<ActivationFunction>(NEURAL_NET_OUTPUTS, ActivationFunction_Identity);
    std::vector<float> _connectionWeights = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    bool operator==(NeuralNetGenomeDesc const&) const = default;
};
