#pragma once

#include "Base/Vector2D.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/SimulationParameters.h"

// The bounds that a float value is held to at one location and color.
struct FloatBounds
{
    float min = 0;
    float max = 0;
};

class ParametersValidationService
{
public:
    static ParametersValidationService const& get();

    // Brings every value at the base and at every layer and radiation source in use into the bounds of the
    // specification; bounds that are the world size use worldSize. Hidden entries are clamped as well.
    void clampToSpec(IntVector2D const& worldSize, SimulationParameters& parameters) const;

    // The bounds that clampToSpec holds the value of the color at the location to, for those who publish them:
    // the FloatSpec's, raised by the value of its lower-bound member where it has one. An infinity that the
    // FloatSpec allows (spec.infinity) lies beyond max.
    FloatBounds getFloatBounds(FloatSpec const& spec, IntVector2D const& worldSize, SimulationParameters const& parameters, int orderNumber, int color) const;

private:
    ParametersValidationService() = default;
};
