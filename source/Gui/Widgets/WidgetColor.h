#pragma once

#include <imgui.h>

struct HsvColor
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
    float alpha = 1.0f;
};

// A colour of the widget layer with one value for the light and one for the dark style; the value in force
// follows the dark-mode setting of the style service at the moment it is read.
struct WidgetColor
{
    HsvColor light;
    HsvColor dark;

    ImVec4 get() const;
    ImU32 getPacked() const;
};
