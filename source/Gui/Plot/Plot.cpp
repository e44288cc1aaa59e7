/*
 * Implements a small immediate-mode plot on top of Dear ImGui, with one shared context that holds
 * the plot in progress, the limits for the next plot and the style stacks. SetNextAxesLimits comes
 * before BeginPlot; axis setup follows it and has to precede the items, since it can still shrink
 * the plot area. When BeginPlot returns true, EndPlot must follow, which draws background, grid
 * and tick labels beneath the items. Plots can't be nested.
 */
#include "Plot.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Base/KivoException.h"
#include "Gui/Plot/PlotContext.h"
#include "Gui/Plot/PlotTicks.h"

namespace Plot
{
    namespace
    {
        constexpr float TickMarkLength = 4;
        constexpr int TickLabelBufferSize = 32;

        // A custom formatter has to leave a terminated text of at most 31 characters in the
        // buffer, since it is read as a C string.
        std::string formatTickLabel(AxisSetup const& setup, double value)
        {
            char buffer[TickLabelBufferSize];
            if (setup.formatter) {
                setup.formatter(value, buffer, TickLabelBufferSize, setup.formatterData);
            } else {
                std::snprintf(buffer, TickLabelBufferSize, "%g", value);
            }
            return buffer;
        }

        bool showsTickLabels(AxisSetup const& setup)
        {
            return !(setup.flags & AxisFlags_NoTickLabels) && !setup.hideTickLabels;
        }

        // Aims for one tick per five font heights within 2 to 10: at font size 16, 480 pixels give
        // 6, 100 pixels give 1 raised to 2, and 1000 pixels give 12 cut to 10.
        int targetTickCount(float pixels)
        {
            return std::clamp(static_cast<int>(pixels / (ImGui::GetFontSize() * 5)), 2, 10);
        }

        ImU32 withAlpha(ImU32 color, float alpha)
        {
            auto result = ImGui::ColorConvertU32ToFloat4(color);
            result.w *= alpha;
            return ImGui::ColorConvertFloat4ToU32(result);
        }

        void drawBackgroundAndAxes(CurrentPlot& plot)
        {
            auto drawList = plot.drawList;
            drawList->AddRectFilled(plot.frame.Min, plot.frame.Max, getColor(Col_FrameBg));
            drawList->AddRectFilled(plot.area.Min, plot.area.Max, getColor(Col_PlotBg));

            auto gridColor = withAlpha(getColor(Col_AxisText), 0.25f);
            auto textColor = getColor(Col_AxisText);

            auto const& xSetup = plot.axes[Axis_X1];
            auto xTicks = calcTicks(plot.limitsMin[Axis_X1], plot.limitsMax[Axis_X1], targetTickCount(plot.area.GetWidth()));
            // Right end of the last drawn label plus a gap of half a font size; a label that does
            // not start beyond it is skipped. With font size 16 and a label ending at 100, the
            // next one must start beyond 108. The initial value lets the first label pass.
            auto lastLabelRight = -FLT_MAX;
            for (auto tick : xTicks) {
                auto x = IM_ROUND(plot.toPixels(tick, 0).x);
                drawList->AddLine(ImVec2(x, plot.area.Min.y), ImVec2(x, plot.area.Max.y), gridColor);
                if (!(xSetup.flags & AxisFlags_NoTickMarks)) {
                    drawList->AddLine(ImVec2(x, plot.area.Max.y), ImVec2(x, plot.area.Max.y - TickMarkLength), textColor);
                }
                if (showsTickLabels(xSetup)) {
                    auto label = formatTickLabel(xSetup, tick);
                    auto size = ImGui::CalcTextSize(label.c_str());
                    auto left = x - size.x / 2;
                    if (left > lastLabelRight && left >= plot.frame.Min.x && left + size.x <= plot.frame.Max.x) {
                        drawList->AddText(ImVec2(left, plot.area.Max.y), textColor, label.c_str());
                        lastLabelRight = left + size.x + ImGui::GetFontSize() * 0.5f;
                    }
                }
            }
            // Doubling the height halves the tick spacing, so 240 pixels at font size 16 give 6
            // ticks. The y axis gets grid lines but no marks or labels.
            auto yTicks = calcTicks(plot.limitsMin[Axis_Y1], plot.limitsMax[Axis_Y1], targetTickCount(plot.area.GetHeight() * 2));
            for (auto tick : yTicks) {
                auto y = IM_ROUND(plot.toPixels(0, tick).y);
                drawList->AddLine(ImVec2(plot.area.Min.x, y), ImVec2(plot.area.Max.x, y), gridColor);
            }
            drawList->AddRect(plot.area.Min, plot.area.Max, getColor(Col_PlotBorder));
        }
    }

    // Maps the limits linearly onto the area, with y turned over because screen y grows downward.
    // With y limits 0 to 10 and an area from 100 to 300, y = 2.5 lands at 300 - 0.25 * 200 = 250.
    // The range is a divisor, so the maximum must exceed the minimum.
    ImVec2 CurrentPlot::toPixels(double x, double y) const
    {
        auto xRange = limitsMax[Axis_X1] - limitsMin[Axis_X1];
        auto yRange = limitsMax[Axis_Y1] - limitsMin[Axis_Y1];
        return ImVec2(
            static_cast<float>(area.Min.x + (x - limitsMin[Axis_X1]) / xRange * area.GetWidth()),
            static_cast<float>(area.Max.y - (y - limitsMin[Axis_Y1]) / yRange * area.GetHeight()));
    }

    // Inverse of toPixels for x; a pixel outside the area gives a value beyond the limits.
    double CurrentPlot::toPlotX(float pixelX) const
    {
        return limitsMin[Axis_X1] + (pixelX - area.Min.x) / area.GetWidth() * (limitsMax[Axis_X1] - limitsMin[Axis_X1]);
    }

    double CurrentPlot::toPlotY(float pixelY) const
    {
        return limitsMin[Axis_Y1] + (area.Max.y - pixelY) / area.GetHeight() * (limitsMax[Axis_Y1] - limitsMin[Axis_Y1]);
    }

    PlotContext& getContext()
    {
        static PlotContext context;
        return context;
    }

    ImU32 getColor(Col index)
    {
        auto const& context = getContext();
        // A pushed color is used as it is, while the fallbacks go through GetColorU32, which also
        // applies the global ImGui style alpha.
        if (context.colorSet[index]) {
            return ImGui::ColorConvertFloat4ToU32(context.colors[index]);
        }
        switch (index) {
        case Col_FrameBg:
            return ImGui::GetColorU32(ImGuiCol_FrameBg);
        case Col_PlotBg:
            return ImGui::GetColorU32(ImVec4(0, 0, 0, 0.5f));
        case Col_PlotBorder:
            return ImGui::GetColorU32(ImGuiCol_Border);
        default:
            return ImGui::GetColorU32(ImGuiCol_Text);
        }
    }

    void SetNextAxesLimits(double xMin, double xMax, double yMin, double yMax, ImGuiCond cond)
    {
        auto& context = getContext();
        // The limits wait here until the next BeginPlot, which clears them whether or not it shows
        // a plot.
        context.hasNextLimits = true;
        context.nextLimitsMin[Axis_X1] = xMin;
        context.nextLimitsMax[Axis_X1] = xMax;
        context.nextLimitsMin[Axis_Y1] = yMin;
        context.nextLimitsMax[Axis_Y1] = yMax;
    }

    bool BeginPlot(char const* titleId, ImVec2 const& size, PlotFlags flags)
    {
        auto& context = getContext();
        CHECK(!context.inPlot);
        ImGui::PushID(titleId);
        auto available = ImGui::GetContentRegionAvail();
        // A width of zero or less and a negative height take the space left; a frame that is still
        // empty is turned away below.
        ImVec2 frameSize(size.x < 0 || size.x == 0 ? available.x : size.x, size.y < 0 ? available.y : size.y);
        auto position = ImGui::GetCursorScreenPos();
        // Reserves the space in the layout and becomes the last item, which the visibility and
        // hover queries below refer to.
        ImGui::Dummy(frameSize);
        ImGui::PopID();
        if (!ImGui::IsItemVisible() || frameSize.x <= 0 || frameSize.y <= 0) {
            context.hasNextLimits = false;
            return false;
        }

        auto& plot = context.plot;
        plot.frame = ImRect(position, position + frameSize);
        plot.hovered = ImGui::IsItemHovered();
        plot.axes = {};
        plot.drawList = ImGui::GetWindowDrawList();
        for (int axis = 0; axis < Axis_COUNT; ++axis) {
            plot.limitsMin[axis] = context.hasNextLimits ? context.nextLimitsMin[axis] : 0.0;
            plot.limitsMax[axis] = context.hasNextLimits ? context.nextLimitsMax[axis] : 1.0;
            // Keeps the range positive for the divisions in toPixels: limits 5 and 5 become 5 and
            // 6. The negated test also catches a maximum that is not a number.
            if (!(plot.limitsMax[axis] > plot.limitsMin[axis])) {
                plot.limitsMax[axis] = plot.limitsMin[axis] + 1;
            }
        }
        context.hasNextLimits = false;
        context.inPlot = true;

        // Items go into channel 1 so that background, grid and ticks, known only after the axis setup, end
        // up below them.
        plot.splitter.Split(plot.drawList, 2);
        plot.splitter.SetCurrentChannel(plot.drawList, 1);
        plot.area = ImRect(plot.frame.Min + context.plotPadding, plot.frame.Max - context.plotPadding);
        return true;
    }

    void SetupAxis(Axis axis, char const* label, AxisFlags flags)
    {
        auto& plot = getContext().plot;
        plot.axes[axis].flags = flags;
        if (axis == Axis_X1 && showsTickLabels(plot.axes[axis])) {
            // Leaves a text line for the labels under the area: a frame bottom of 300, padding 10
            // and font size 16 give 274. Starting from the frame keeps repeated calls from adding
            // up. Labels hidden through SetupAxisFormat are taken into account only if that call
            // came earlier.
            plot.area.Max.y = std::max(plot.area.Min.y, plot.frame.Max.y - getContext().plotPadding.y - ImGui::GetFontSize());
        }
    }

    void SetupAxisFormat(Axis axis, char const* format)
    {
        auto& setup = getContext().plot.axes[axis];
        setup.hideTickLabels = format[0] == 0;
    }

    void SetupAxisFormat(Axis axis, Formatter formatter, void* userData)
    {
        auto& setup = getContext().plot.axes[axis];
        // The formatter runs in EndPlot, so userData has to stay valid until then.
        setup.formatter = formatter;
        setup.formatterData = userData;
    }

    void EndPlot()
    {
        auto& context = getContext();
        CHECK(context.inPlot);
        auto& plot = context.plot;
        plot.splitter.SetCurrentChannel(plot.drawList, 0);
        drawBackgroundAndAxes(plot);
        plot.splitter.Merge(plot.drawList);
        context.inPlot = false;
    }

    bool IsPlotHovered()
    {
        auto const& plot = getContext().plot;
        // hovered covers the whole frame, so the area test excludes the padding and tick labels.
        return plot.hovered && plot.area.Contains(ImGui::GetIO().MousePos);
    }

    PlotPoint GetPlotMousePos()
    {
        auto const& plot = getContext().plot;
        auto mouse = ImGui::GetIO().MousePos;
        return PlotPoint{plot.toPlotX(mouse.x), plot.toPlotY(mouse.y)};
    }

    void PushStyleColor(Col index, ImVec4 const& color)
    {
        auto& context = getContext();
        // Saves whether an override was set along with its value, so the last pop brings back the
        // theme color.
        context.colorStack.push_back({index, context.colors[index], context.colorSet[index]});
        context.colors[index] = color;
        context.colorSet[index] = true;
    }

    void PopStyleColor(int count)
    {
        auto& context = getContext();
        CHECK(static_cast<int>(context.colorStack.size()) >= count);
        for (int index = 0; index < count; ++index) {
            // backup refers into the stack, so the entry may be removed only after both values are
            // restored.
            auto const& backup = context.colorStack.back();
            context.colors[backup.index] = backup.color;
            context.colorSet[backup.index] = backup.set;
            context.colorStack.pop_back();
        }
    }

    void PushStyleVar(StyleVar index, float value)
    {
        auto& context = getContext();
        // Both values are saved whatever the index, so an index this overload does not handle
        // still adds an entry and the pop count stays right.
        context.styleVarStack.push_back({index, context.fillAlpha, context.plotPadding});
        if (index == StyleVar_FillAlpha) {
            context.fillAlpha = value;
        }
    }

    void PushStyleVar(StyleVar index, ImVec2 const& value)
    {
        auto& context = getContext();
        context.styleVarStack.push_back({index, context.fillAlpha, context.plotPadding});
        if (index == StyleVar_PlotPadding) {
            context.plotPadding = value;
        }
    }

    void PopStyleVar(int count)
    {
        auto& context = getContext();
        CHECK(static_cast<int>(context.styleVarStack.size()) >= count);
        for (int index = 0; index < count; ++index) {
            auto const& backup = context.styleVarStack.back();
            context.fillAlpha = backup.fillAlpha;
            context.plotPadding = backup.plotPadding;
            context.styleVarStack.pop_back();
        }
    }
}
