#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"
#include "Data/Parameters/SimulationParameters.h"

// Choosing widgets of the widget layer: drop-down lists, switchers stepping through options, the cell colour
// chooser, colour transition rules, parameter checkboxes (also per cell colour), bit-mask checkboxes and a
// segmented button bar.
class KivoGuiChoosers
{
public:
    struct ComboParameters
    {
        std::string name{};
        float textWidth = 100;
        bool disabled = false;
        std::optional<int> defaultValue{};
        bool const* defaultEnabledValue = nullptr;
        std::vector<std::string> values{};
        std::optional<std::string> tooltip{};
        std::optional<std::string> note{};
    };
    // The revert button stays usable while the enable flag is off and while the record is disabled.
    static bool Combo(ComboParameters const& parameters, int& value, bool* enabled = nullptr);

    struct SwitcherParameters
    {
        std::string name{};
        float width = 0;
        float textWidth = 100;
        bool disabled = false;
        bool colorDependence = false;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        std::optional<int> defaultValue{};
        int const* defaultValues = nullptr;  // ten defaults; preferred over defaultValue
        std::vector<std::string> values{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };
    // True when an arrow or the revert button changed a value; the enable checkbox alone does not count.
    static bool Switcher(SwitcherParameters const& parameters, int* values, bool* enabled = nullptr);

    struct ComboColorParameters
    {
        std::string name{};
        float width = 0;
        float textWidth = 100;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        std::optional<std::string> tooltip{};
    };
    static void ComboColor(ComboColorParameters const& parameters, int& value, bool* enabled = nullptr);

    struct InputColorTransitionParameters
    {
        std::string name{};
        float textWidth = 100;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        int min = 0;
        int max = 0;
        bool logarithmic = false;
        bool infinity = false;  // the maximum stands for "never", stored as the largest int
        std::optional<int> defaultTargetColor{};
        std::optional<int> defaultDuration{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };
    static void InputColorTransition(InputColorTransitionParameters const& parameters, int sourceColor, int* targetColor, int* duration);

    struct CheckboxParameters
    {
        std::string name{};
        float textWidth = 100;
        bool colorDependence = false;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        bool const* defaultValue = nullptr;  // one value, or ten with colorDependence
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
        bool disabled = false;  // the box and its revert button; the label's help stays readable
    };
    static bool Checkbox(CheckboxParameters const& parameters, bool* values);

    struct FourBitCheckboxesParameters
    {
        std::string name{};
        float textWidth = 100;
        std::optional<std::string> tooltip{};
    };
    static bool FourBitCheckboxes(FourBitCheckboxesParameters const& parameters, bool* bit0, bool* bit1, bool* bit2, bool* bit3);

    struct CheckboxColorsParameters
    {
        std::string name{};
        float textWidth = 100;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        std::optional<std::string> tooltip{};
    };
    // Bit i of the mask belongs to cell colour i.
    static bool CheckboxColors(CheckboxColorsParameters const& parameters, uint32_t* colorMask);

    struct SegmentedControlParameters
    {
        std::vector<std::string> values{};
        float height = 30;
    };
    // A click on the segment already selected reports nothing.
    static bool SegmentedControl(SegmentedControlParameters const& parameters, int& selected);

    // Outline and 45-degree hatching of one frame height, filling the space left of a checkbox. The cursor
    // does not move.
    static void DrawHatchedArea(float width);
};
