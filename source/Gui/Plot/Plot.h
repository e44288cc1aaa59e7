#pragma once

#include <imgui.h>

// A small plotting layer over Dear ImGui's draw lists with the calls and names of ImPlot that the
// statistics window needs: fixed axis limits, line and shaded series, vertical lines, texts and
// annotations in plot coordinates, x tick labels through a formatter, hover and the "Cool" colormap.
// Plots are not interactive: their limits are set before every plot. Main thread only, inside a frame.
namespace Plot
{
    using PlotFlags = int;
    enum PlotFlags_
    {
        PlotFlags_None = 0,
        PlotFlags_NoTitle = 1 << 0,
        PlotFlags_NoLegend = 1 << 1,
        PlotFlags_NoMouseText = 1 << 2,
        PlotFlags_NoInputs = 1 << 3,
        PlotFlags_NoMenus = 1 << 4,
        PlotFlags_NoBoxSelect = 1 << 5,
    };

    using AxisFlags = int;
    enum AxisFlags_
    {
        AxisFlags_None = 0,
        AxisFlags_NoLabel = 1 << 0,
        AxisFlags_NoTickMarks = 1 << 1,
        AxisFlags_NoTickLabels = 1 << 2,
        AxisFlags_NoHighlight = 1 << 3,
    };

    enum Axis
    {
        Axis_X1,
        Axis_Y1,
        Axis_COUNT,
    };

    enum Col
    {
        Col_Line,
        Col_Fill,
        Col_FrameBg,
        Col_PlotBg,
        Col_PlotBorder,
        Col_AxisText,
        Col_InlayText,
        Col_COUNT,
    };

    enum StyleVar
    {
        StyleVar_FillAlpha,    // float
        StyleVar_PlotPadding,  // ImVec2
    };

    enum Colormap
    {
        Colormap_Cool = 7,
    };

    // Writes the tick label of value into buffer (at most size bytes with the terminating zero); returns
    // the length of the full label.
    using Formatter = int (*)(double value, char* buffer, int size, void* userData);

    struct PlotPoint
    {
        double x = 0;
        double y = 0;
    };

    void SetNextAxesLimits(double xMin, double xMax, double yMin, double yMax, ImGuiCond cond = ImGuiCond_Once);

    // A size component of -1 takes the available width or height.
    bool BeginPlot(char const* titleId, ImVec2 const& size = ImVec2(-1, 0), PlotFlags flags = PlotFlags_None);
    void EndPlot();

    void SetupAxis(Axis axis, char const* label = nullptr, AxisFlags flags = AxisFlags_None);
    // A format of "" hides the tick labels, like NoTickLabels.
    void SetupAxisFormat(Axis axis, char const* format);
    void SetupAxisFormat(Axis axis, Formatter formatter, void* userData = nullptr);

    void PlotLine(char const* labelId, double const* xs, double const* ys, int count);
    // The area between the series and the line y = yReference.
    void PlotShaded(char const* labelId, double const* xs, double const* ys, int count, double yReference = 0);
    // Vertical lines at the given x values.
    void PlotInfLines(char const* labelId, double const* values, int count);
    // Text centred at the point, moved by pixelOffset.
    void PlotText(char const* text, double x, double y, ImVec2 const& pixelOffset = ImVec2(0, 0));
    // A label in the colour at the point, moved by pixelOffset away from it; clamp keeps it inside the plot.
    void Annotation(double x, double y, ImVec4 const& color, ImVec2 const& pixelOffset, bool clamp, char const* format, ...) IM_FMTARGS(6);

    bool IsPlotHovered();
    PlotPoint GetPlotMousePos();

    void PushStyleColor(Col index, ImVec4 const& color);
    void PopStyleColor(int count = 1);
    void PushStyleVar(StyleVar index, float value);
    void PushStyleVar(StyleVar index, ImVec2 const& value);
    void PopStyleVar(int count = 1);

    int GetColormapSize(Colormap colormap = Colormap_Cool);
    ImVec4 GetColormapColor(int index, Colormap colormap = Colormap_Cool);
}
