/*
 * Holds the state that the plot calls share: the plot being drawn, the style colours and
 * variables, and the limits meant for the next plot. The item functions reach it through
 * getContext and turn plot coordinates into pixels with the current plot.
 */
#pragma once

#include <array>
#include <vector>

#include <imgui.h>
#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

#include "Gui/Plot/Plot.h"

namespace Plot
{
    struct AxisSetup
    {
        AxisFlags flags = AxisFlags_None;
        bool hideTickLabels = false;
        Formatter formatter = nullptr;
        void* formatterData = nullptr;
    };

    // The plot between BeginPlot and EndPlot.
    struct CurrentPlot
    {
        ImRect frame;
        // Items are clipped to this rectangle, and its width decides when a series is reduced.
        ImRect area;
        double limitsMin[Axis_COUNT] = {0, 0};
        double limitsMax[Axis_COUNT] = {1, 1};
        std::array<AxisSetup, Axis_COUNT> axes;
        bool hovered = false;
        // The item functions dereference it, so they belong between BeginPlot and EndPlot.
        ImDrawList* drawList = nullptr;
        ImDrawListSplitter splitter;

        ImVec2 toPixels(double x, double y) const;
        double toPlotX(float pixelX) const;
        double toPlotY(float pixelY) const;
    };

    struct PlotContext
    {
        std::array<ImVec4, Col_COUNT> colors;
        std::array<bool, Col_COUNT> colorSet{};  // unset colours come from the Dear ImGui style
        struct ColorBackup
        {
            Col index;
            ImVec4 color;
            // Needed beside the colour, because a colour value alone cannot tell an unset entry
            // from a set one.
            bool set;
        };
        std::vector<ColorBackup> colorStack;

        // Multiplies the alpha of the fill colour in PlotShaded; 1 leaves it unchanged.
        float fillAlpha = 1.0f;
        ImVec2 plotPadding = ImVec2(10, 10);
        struct StyleVarBackup
        {
            StyleVar index;
            float fillAlpha;
            ImVec2 plotPadding;
        };
        std::vector<StyleVarBackup> styleVarStack;

        bool hasNextLimits = false;
        double nextLimitsMin[Axis_COUNT] = {0, 0};
        double nextLimitsMax[Axis_COUNT] = {1, 1};

        bool inPlot = false;
        CurrentPlot plot;
    };

    PlotContext& getContext();
    // The pushed colour, else the default taken from the Dear ImGui style.
    ImU32 getColor(Col index);
}
