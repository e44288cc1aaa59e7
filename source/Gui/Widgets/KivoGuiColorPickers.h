#pragma once

#include <optional>
#include <string>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"

// Colour editors of the widget layer: one colour through a swatch that opens a picker with a palette, and
// the ten per-cell-colour values of a colour parameter as a row of swatches.
class KivoGuiColorPickers
{
public:
    struct ColorPickerButtonParameters
    {
        std::string name{};
        float textWidth = 100;
        std::optional<FloatColorRGB> defaultValue{};
        std::optional<bool> defaultEnabledValue{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };
    // The palette (32 colours, changed by dropping colours on it) and the previous colour are shared by all
    // picker buttons for the whole run.
    static void ColorPickerButton(ColorPickerButtonParameters const& parameters, FloatColorRGB& color, bool* enabled = nullptr);

    struct ColorVectorPickerParameters
    {
        std::string name{};
        float textWidth = 100;
        std::optional<ColorVector<FloatColorRGB>> defaultValue{};
        std::optional<ColorVector<FloatColorRGB>> standardValue{};  // applied by the "Default" button
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };
    static void ColorVectorPicker(ColorVectorPickerParameters const& parameters, ColorVector<FloatColorRGB>& colors);
};
