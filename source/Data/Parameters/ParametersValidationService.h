#pragma once

#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"

class ParametersValidationService
{
public:
    static ParametersValidationService const& get();

    // Brings every value at the base and at every layer and radiation source in use into the bounds of the
    // specification; bounds that are the world size use worldSize. Hidden entries are clamped as well.
    void clampToSpec(IntVector2D const& worldSize, SimulationParameters& parameters) const;

private:
    ParametersValidationService() = default;
};
