#pragma once

#include <imgui.h>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"

// The ten customization colours of the current simulation parameters, fetched from the simulation facade.
ColorVector<FloatColorRGB> getCustomizationColors();

// A customization colour as drawn in badges: rounded to 8 bits per channel, alpha 1.
ImColor toBadgeColor(FloatColorRGB const& color);
