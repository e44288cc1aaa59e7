#pragma once

#include <cstdint>
#include <vector>

// One weight of a neural network: signed 8-bit fixed point with five fraction bits, so raw r stands for
// r / 32 (range -4.0 ... 3.96875). Kept this small because every cell carries 192 of them.
class NeuralNetWeight
{
public:
    NeuralNetWeight() = default;

    // Rounds half away from zero and clamps to the representable range.
    static NeuralNetWeight fromFloat(float value);
    static NeuralNetWeight fromRaw(int8_t raw);

    float toFloat() const { return static_cast<float>(_raw) / 32.0f; }
    int8_t getRaw() const { return _raw; }

    bool operator==(NeuralNetWeight const&) const = default;

private:
    int8_t _raw = 0;
};

// NEURAL_NET_OUTPUTS x NEURAL_NET_INPUTS weights, row by row, 1.0 on the diagonal (o, o) and 0 elsewhere:
// the first twelve inputs pass through unchanged.
std::vector<NeuralNetWeight> createIdentityNeuralNetWeights();
