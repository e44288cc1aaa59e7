#pragma once

#include <array>
#include <string>

#include <imgui.h>

// Names and colours of the inputs and outputs of a cell's neural network as the neural-network editor
// shows them: inputs 0-7 incoming signals, 8-11 memory, 12-15 telemetry; outputs 0-7 outgoing signals,
// 8-11 memory.
inline constexpr std::array<char const*, 4> NeuralNetTelemetryInputNames = {"Energy", "Attacked", "Age", "Velocity"};
inline constexpr std::array<char const*, 6> ActivationFunctionShortNames = {"tanh", "step", "id", "abs", "gauss", "mod"};

std::string getInputLabel(int inputIndex);
std::string getOutputLabel(int outputIndex);

namespace NeuralNetColors
{
    inline ImColor const Blue{77, 163, 255};
    inline ImColor const Red{255, 77, 77};
    inline ImColor const Violet{180, 140, 255};
    inline ImColor const Green{111, 220, 140};
    inline ImColor const Yellow{255, 210, 77};
    inline ImColor const Orange{255, 140, 66};
    inline ImColor const LightOrange{255, 196, 153};
    inline ImColor const Grey{90, 97, 110};

    ImColor inputGroupColor(int inputIndex);
    ImColor outputGroupColor(int outputIndex);
    ImColor withAlpha(ImColor color, float alpha);
}
