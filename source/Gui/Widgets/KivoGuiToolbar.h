#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

// A row of square icon buttons in groups on rounded backgrounds, with an overflow menu for the buttons that
// do not fit and optional content at the right end; plus the look of floating panels sized to a toolbar.
class KivoGuiToolbar
{
public:
    struct ToolbarButtonParameters
    {
        std::string text{};  // icon glyphs
        std::optional<std::string> secondText{};
        ImVec2 secondTextOffset = {25, 25};
        float secondTextScale = 0.5f;
        std::string description{};  // label in the overflow menu; tooltip when tooltip is not set
        std::optional<std::string> tooltip{};
        bool disabled = false;
        bool selected = false;
        std::function<void()> onClick{};
    };

    struct ToolbarElement
    {
        ToolbarElement(ToolbarButtonParameters const& button)
            : button(button)
        {}
        static ToolbarElement makeSeparator();

        bool separator = false;
        ToolbarButtonParameters button;
    };

    struct ToolbarParameters
    {
        std::string name{};
        std::function<void()> rightContent{};
        float rightContentWidth = 0;
        bool rightContentButtonStyle = false;
        bool separator = false;
    };

    // A clicked button's action runs after the whole toolbar has been drawn, so it may change the elements.
    static void Toolbar(ToolbarParameters const& parameters, std::vector<ToolbarElement> const& elements);
    // The width the groups need, without right content and overflow button.
    static float CalcToolbarWidth(std::vector<ToolbarElement> const& elements);
    static float ToolbarButtonWidth();

    static void PushFloatingPanelStyle(float padding);
    static void PopFloatingPanelStyle();
};
