#pragma once

#include <imgui.h>

// Colours of the interface are written as hue, saturation and value (each 0 to 1) with an alpha and turned
// into RGBA by Dear ImGui's conversion.
struct HsvColor
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
    float alpha = 1.0f;

    ImColor toImColor() const { return ImColor::HSV(hue, saturation, value, alpha); }
};
