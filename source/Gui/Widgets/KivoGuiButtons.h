#pragma once

#include <optional>
#include <string>

#include <imgui.h>

// Buttons of the widget layer: a button in parameter layout, large action buttons with an optional icon,
// coloured badges, a switch-style toggle and the rotating loading spinner.
class KivoGuiButtons
{
public:
    struct ParameterButtonParameters
    {
        std::string buttonText{};
        std::string name{};
        float textWidth = 100;
        bool showDisabledRevertButton = false;  // keeps the column of revert buttons aligned
        std::optional<std::string> tooltip{};
    };
    static bool ParameterButton(ParameterButtonParameters const& parameters);

    struct ActionButtonParameters
    {
        std::string text{};
        std::optional<std::string> icon{};  // drawn at the left; the label is then right-aligned
        bool accentText = false;
        std::optional<ImColor> textColor{};
        bool frame = false;
        bool transparent = false;
        std::optional<std::string> tooltip{};
    };
    static bool ActionButton(ActionButtonParameters const& parameters);
    static float CalcActionButtonSize(ActionButtonParameters const& parameters);

    struct BadgeParameters
    {
        std::string text{};
        ImColor textColor{};
        ImColor backgroundColor{};
        bool background = false;
        ImColor markerColor{};
        bool marker = false;
        float markerSize = 8;
        std::optional<float> sameLineSpacing{};
    };
    static void Badge(BadgeParameters const& parameters);

    struct ToggleButtonParameters
    {
        std::string name{};
        std::optional<std::string> tooltip{};
    };
    // True exactly in the frame of the click.
    static bool ToggleButton(ToggleButtonParameters const& parameters, bool& value);

    // Every call advances the one shared angle.
    static void Spinner(ImVec2 const& position);
};
