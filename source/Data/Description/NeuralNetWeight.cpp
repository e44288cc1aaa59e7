/*
 * Converts between floats and the 8-bit fixed-point weights, and builds the identity matrix that
 * networks start with.
 */
#include "NeuralNetWeight.h"

#include <algorithm>

#include "DescriptionConstants.h"

NeuralNetWeight NeuralNetWeight::fromFloat(float value)
{
    auto scaled = value * 32.0f;
    // The cast truncates toward zero, so half a unit is added away from zero first: 0.05 gives
    // 1.6, then 2.1, then raw 2 (0.0625).
    scaled += scaled >= 0 ? 0.5f : -0.5f;
    // Must precede the cast, which is undefined for floats outside int8_t; 4.0 ends at raw 127.
    scaled = std::clamp(scaled, -128.0f, 127.0f);
    return fromRaw(static_cast<int8_t>(scaled));
}

NeuralNetWeight NeuralNetWeight::fromRaw(int8_t raw)
{
    NeuralNetWeight result;
    result._raw = raw;
    return result;
}

std::vector<NeuralNetWeight> createIdentityNeuralNetWeights()
{
    std::vector<NeuralNetWeight> result(NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS);
    for (int output = 0; output < NEURAL_NET_OUTPUTS; ++output) {
        result[output * NEURAL_NET_INPUTS + output] = NeuralNetWeight::fromFloat(1.0f);
    }
    return result;
}
