#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

// Layout widgets that structure windows: spaced separators, splitters, section header bars with a detach
// button, indentation, a status bar and a gradient fill. None keeps state between frames.
class KivoGuiLayout
{
public:
    static void Separator();
    // A vertical line of the given unscaled height; the next item follows after SameLine.
    static void VerticalSeparator(float height);

    struct MovableHorizontalSeparatorParameters
    {
        bool additive = true;  // dragging down adds to the height; false subtracts
    };
    static void MovableHorizontalSeparator(MovableHorizontalSeparatorParameters const& parameters, float& height);

    struct MovableVerticalSeparatorParameters
    {
        bool additive = true;  // dragging right adds to the width; false subtracts
        float bottomSpace = 0;
    };
    static void MovableVerticalSeparator(MovableVerticalSeparatorParameters const& parameters, float& width);

    struct GroupParameters
    {
        std::string text{};
        std::optional<std::string> tooltip{};
        bool highlighted = false;
        bool detachButton = false;
    };
    // True only in the frame in which the detach button was clicked.
    static bool Group(GroupParameters const& parameters);
    static bool OpenInSeparateWindowButton(ImVec2 const& topLeft, ImVec2 const& bottomRight, float padding);

    static void BeginIndent();
    static void EndIndent();
    static void MoveCursorUp();

    struct StatusBarParameters
    {
        std::vector<std::string> texts{};
        std::optional<std::string> warningText{};
        std::optional<std::string> warningTooltip{};
        std::optional<std::function<void()>> onWarningClicked{};
    };
    static void StatusBar(StatusBarParameters const& parameters);

    // Fills the remaining content region with a diagonal shading; the cursor does not move.
    static void FillWithGradient();
};
