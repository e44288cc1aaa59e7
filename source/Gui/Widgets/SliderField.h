#pragma once

#include <imgui.h>

// Dear ImGui's sliders, except for what is typed into them: while a slider is typed into (Ctrl+click, or the
// keyboard), its text field is a NumberField, which keeps the typed text and judges it, and takes a number
// beyond the slider's range at the nearer end and says so. Dear ImGui's own field drops letters, so that
// "1e30" became 130 in an integer slider, and took any number beyond the range without a word.
// Width: the next item width; text: what the slider shows, a printf format of the value or the text itself.
namespace SliderField
{
    bool editInteger(char const* label, int& value, int min, int max, char const* text, ImGuiSliderFlags flags = ImGuiSliderFlags_None);
    bool editReal(char const* label, float& value, float min, float max, char const* text, ImGuiSliderFlags flags = ImGuiSliderFlags_None);
}
