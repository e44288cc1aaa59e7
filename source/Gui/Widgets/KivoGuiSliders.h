#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include <imgui.h>

#include "Base/Vector2D.h"
#include "Data/Parameters/ColorVector.h"
#include "Data/Parameters/SimulationParameters.h"

// Parameter sliders of the widget layer: one number, or one number per cell colour behind one collapsible
// slider, with an optional "infinite" value at the slider's right end and an optional enable checkbox.
class KivoGuiSliders
{
public:
    template <typename T>
    struct BasicSliderParameters
    {
        std::string name{};
        std::string id{};
        T min = 0;
        T max = 0;
        std::string format = std::is_same_v<T, float> ? "%.3f" : "%d";  // the integer slider writes its own text
        bool logarithmic = false;
        bool infinity = false;  // the maximum position means infinite, stored as the largest value of T
        float width = 0;
        float textWidth = 100;
        bool colorDependence = false;
        ColorVector<FloatColorRGB> colors = SimulationParametersDefaults::customizationColors();
        bool disabled = false;
        bool compact = false;
        T const* defaultValue = nullptr;   // one value, or ten with colorDependence
        T const* disabledValue = nullptr;  // one value, or ten with colorDependence
        bool const* defaultEnabledValue = nullptr;
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };
    using SliderFloatParameters = BasicSliderParameters<float>;
    using SliderIntParameters = BasicSliderParameters<int>;

    // True when a slider or the revert button changed the value; the enable checkbox and the pin do not count.
    static bool SliderFloat(SliderFloatParameters const& parameters, float* value, bool* enabled = nullptr, bool* pinned = nullptr);
    static bool SliderInt(SliderIntParameters const& parameters, int* value, bool* enabled = nullptr, bool* pinned = nullptr);
    template <typename T>
    static bool BasicSlider(BasicSliderParameters<T> const& parameters, T* value, bool* enabled, bool* pinned);

    struct SliderFloat2Parameters
    {
        std::string name{};
        RealVector2D min;
        RealVector2D max;
        std::string format{};
        float textWidth = 100;
        std::optional<RealVector2D> defaultValue{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
        // Its presence shows the pick-in-the-view button; the other two must then be given too.
        std::optional<std::function<bool()>> getMousePickerEnabledFunc{};
        std::optional<std::function<void(bool)>> setMousePickerEnabledFunc{};
        std::optional<std::function<std::optional<RealVector2D>()>> getMousePickerPositionFunc{};
    };
    static bool SliderFloat2(SliderFloat2Parameters const& parameters, float& x, float& y);

    struct SliderInputFloatParameters
    {
        std::string name{};
        std::string id{};
        float min = 0;
        float max = 0;
        float textWidth = 100;
        float inputWidth = 50;
        std::string format = "%.3f";
    };
    static void SliderInputFloat(SliderInputFloatParameters const& parameters, float& value);

    // The slider's text: "Infinity", the format itself (ImGui then prints the value) for small values on a
    // slider, else the value with "," thousands separators and the decimals of the format.
    static std::string FormatSliderText(float value, std::string const& format, bool infinity, bool forSlider);
};
