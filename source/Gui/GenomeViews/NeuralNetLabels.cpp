/*
 * Sorts a flat input or output index into its group by comparing it with the group boundaries, and
 * derives label and colour from the same boundaries, so that both agree. A number in a label
 * counts from the start of its group.
 */
#include "NeuralNetLabels.h"

#include "Data/Description/DescriptionConstants.h"

namespace
{
    constexpr int FirstTelemetryInput = STANDARD_NEURONS_PER_CELL + MEMORY_NEURONS_PER_CELL;
}

std::string getInputLabel(int inputIndex)
{
    if (inputIndex < STANDARD_NEURONS_PER_CELL) {
        return "In " + std::to_string(inputIndex);
    }
    if (inputIndex < FirstTelemetryInput) {
        return "Mem " + std::to_string(inputIndex - STANDARD_NEURONS_PER_CELL);
    }
    // Input 13 gives 13 - 12 = 1, "Attacked"; an index past the last telemetry name makes at()
    // throw std::out_of_range.
    return NeuralNetTelemetryInputNames.at(inputIndex - FirstTelemetryInput);
}

std::string getOutputLabel(int outputIndex)
{
    if (outputIndex < STANDARD_NEURONS_PER_CELL) {
        return "Out " + std::to_string(outputIndex);
    }
    return "Mem " + std::to_string(outputIndex - STANDARD_NEURONS_PER_CELL);
}

ImColor NeuralNetColors::inputGroupColor(int inputIndex)
{
    if (inputIndex < STANDARD_NEURONS_PER_CELL) {
        return Blue;
    }
    return inputIndex < FirstTelemetryInput ? Violet : Green;
}

ImColor NeuralNetColors::outputGroupColor(int outputIndex)
{
    return outputIndex < STANDARD_NEURONS_PER_CELL ? Blue : Violet;
}

ImColor NeuralNetColors::withAlpha(ImColor color, float alpha)
{
    color.Value.w = alpha;
    return color;
}
