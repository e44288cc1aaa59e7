/*
 * Draws the timelines: the controls on top, a scrollable list with one plot per metric, and a
 * common time axis below that does not scroll along. processTimelines handles the controls first
 * and then updates the data, so that a changed setting is already used in the same frame. It
 * passes on pointers to the records to draw, either the one for all lineages or those of the
 * selected lineages. The plots and the axis take their horizontal range from calcTimeRange, and
 * their tables reserve matching label columns, so the ticks stand below the right places.
 */
#include "StatisticsWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Gui/Controllers/LineageMetrics.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Plot/Plot.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto const IconMarker = "\uf22d";
    constexpr float LabelColumnWidth = 150;
    constexpr float TimeAxisHeight = 20;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    ImVec4 toImVec4(RgbaColor const& color)
    {
        return ImVec4(color.r, color.g, color.b, color.a);
    }

    // A record with a negative lineageId takes its color from the colormap, one entry per metric,
    // starting over when the metrics outnumber the entries. Other records use lineageColor, which
    // also colors the marker in the lineage table.
    ImVec4 seriesColor(LineageDisplayData const& record, int metricIndex)
    {
        if (record.lineageId < 0) {
            return Plot::GetColormapColor(metricIndex % Plot::GetColormapSize(Plot::Colormap_Cool), Plot::Colormap_Cool);
        }
        return toImVec4(lineageColor(record.lineageId, metricIndex));
    }

    // Callback for the tick labels of the time axis. snprintf cuts the text to the buffer and
    // terminates it, while the returned length is that of the full text.
    int formatTimeAxisTick(double value, char* buffer, int size, void*)
    {
        auto text = StringHelper::formatSeconds(value);
        std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
        return static_cast<int>(text.size());
    }

    std::string formatTimestamp(double timestamp)
    {
        // A timestamp of exactly 0 is shown as missing instead of as a date in 1970.
        if (timestamp == 0) {
            return "-";
        }
        auto time = std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<int64_t>(timestamp)));
        return StringHelper::formatLocalTime(time, "%Y-%m-%d %H:%M:%S");
    }

    // Draws a vertical line, a marker and a text box for the sample near the mouse. The series and
    // timestamps need an entry for each time step, and timesteps must not be empty, since size() -
    // 1 would wrap around. processPlot ensures the latter by asking for two samples.
    void drawPlotHoverInfo(
        std::vector<double> const& series,
        std::vector<double> const& timesteps,
        std::vector<double> const& timestamps,
        double xMin,
        double xMax,
        double yMax,
        int decimals)
    {
        auto x = std::clamp(Plot::GetPlotMousePos().x, xMin, xMax);
        // Takes the first sample after x, or the last one if none follows; there is no
        // interpolation. For time steps 0, 10 and 20 and x = 12 the sample at 20 is used. The
        // search starts at 1, so sample 0 is not chosen when there are several.
        size_t sample = timesteps.size() - 1;
        for (size_t index = 1; index < timesteps.size(); ++index) {
            if (timesteps[index] > x) {
                sample = index;
                break;
            }
        }
        auto value = series[sample];
        // Keeps the marker inside the plot: NaN, zero and negative values put it on the bottom
        // line, larger ones stop at yMax. The text below still shows the unchanged value.
        auto y = value > 0 && !std::isnan(value) ? std::min(value, yMax) : 0.0;

        Plot::PushStyleColor(Plot::Col_InlayText, ImVec4(1, 1, 1, 1));
        Plot::PlotText(IconMarker, x, y, ImVec2(scaled(1), scaled(2)));
        Plot::PopStyleColor();
        Plot::PushStyleColor(Plot::Col_Line, ImVec4(1, 1, 1, 1));
        Plot::PlotInfLines("", &x, 1);
        Plot::PopStyleColor();

        char text[256];
        std::snprintf(
            text,
            sizeof(text),
            "Time step: %s\nTimestamp: %s\nValue: %s",
            StringHelper::formatFloat(static_cast<float>(x), 0).c_str(),
            formatTimestamp(timestamps[sample]).c_str(),
            formatFigure(value, decimals).c_str());
        // The text is centered on its anchor, so half its width plus 5 moves it fully beside the
        // line. In the right half of the plot it goes to the left, so that it does not run over
        // the edge.
        auto offsetX = scaled(5) + ImGui::CalcTextSize(text).x / 2;
        auto rightHalf = x > (xMin + xMax) / 2;
        Plot::PlotText(text, x, yMax, ImVec2(rightHalf ? -offsetX : offsetX, scaled(28)));
    }
}

void StatisticsWindow::processTimelines()
{
    processTimelineControls();
    // Has to run before the records are collected below, because they point into the data it
    // refreshes.
    updateTimelineData();

    std::vector<LineageDisplayData const*> records;
    if (_selectedLineageIds.empty()) {
        records.emplace_back(&_lineageTable.getAllLineages());
    } else {
        for (auto const& record : _lineageTimelines.getSelectedLineages()) {
            records.emplace_back(&record);
        }
    }

    auto const& style = ImGui::GetStyle();
    float scrollbarWidth = 0;
    // A negative height leaves that much space free at the bottom, here exactly what the time axis
    // table needs.
    if (ImGui::BeginChild("##timelinePlots", ImVec2(0, -(2 * style.CellPadding.y + scaled(TimeAxisHeight) + style.ItemSpacing.y)))) {
        processPlots(records);
        // Must be asked inside the child, since the scroll range belongs to the current window.
        // The time axis needs the width to make up for the scrollbar.
        scrollbarWidth = ImGui::GetScrollMaxY() > 0 ? style.ScrollbarSize : 0.0f;
    }
    ImGui::EndChild();
    processTimeAxis(records, scrollbarWidth);
}

void StatisticsWindow::processTimelineControls()
{
    ImGui::Spacing();
    KivoGui::Switcher({.name = "Mode", .width = 260, .textWidth = 45, .values = {"Last time steps", "Entire history"}}, &_timelineMode);
    ImGui::SameLine(0, scaled(20));
    KivoGui::VerticalSeparator(23);
    ImGui::SameLine(0, scaled(20));

    auto numControls = _timelineMode == LineageTimelines::LastTimesteps ? 2.0f : 1.0f;
    // Splits the remaining width among the controls. At scale 1 with 600 available, two controls
    // get (600 - 20) / 2 = 290 each, while a single one is limited to 320.
    auto controlWidth = std::clamp((ImGui::GetContentRegionAvail().x - scaled(20) * (numControls - 1)) / numControls, scaled(140), scaled(320));
    if (_timelineMode == LineageTimelines::LastTimesteps) {
        // The child limits the width available to the slider to controlWidth; the same is done for
        // the plot height.
        if (ImGui::BeginChild("##lastSteps", ImVec2(controlWidth, ImGui::GetFrameHeight()))) {
            KivoGui::SliderIntParameters parameters;
            parameters.name = "Steps";
            parameters.min = MinLastSteps;
            parameters.max = MaxLastSteps;
            parameters.logarithmic = true;
            parameters.format = "%d";
            parameters.textWidth = 100;
            KivoGui::SliderInt(parameters, &_lastSteps);
            // Called right after the slider has written _lastSteps, before the data update and the
            // plots use the value.
            correctSettings();
        }
        ImGui::EndChild();
        ImGui::SameLine(0, scaled(20));
        KivoGui::VerticalSeparator(23);
        ImGui::SameLine(0, scaled(20));
    }
    if (ImGui::BeginChild("##plotHeight", ImVec2(controlWidth, ImGui::GetFrameHeight()))) {
        KivoGui::SliderFloatParameters parameters;
        parameters.name = "Plot height";
        parameters.min = MinPlotHeight;
        parameters.max = MaxPlotHeight;
        parameters.format = "%.0f";
        parameters.textWidth = 100;
        KivoGui::SliderFloat(parameters, &_plotHeight);
        correctSettings();
    }
    ImGui::EndChild();
    ImGui::Spacing();
}

void StatisticsWindow::processPlots(std::vector<LineageDisplayData const*> const& records)
{
    if (!ImGui::BeginTable("##plots", 2, ImGuiTableFlags_None, ImVec2(0, 0))) {
        return;
    }
    ImGui::TableSetupColumn("##plot");
    // Fixed width, so that the plots take up the rest. processTimeAxis repeats this width and must
    // be changed along with it.
    ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed, scaled(LabelColumnWidth));
    for (int metric = 0; metric < NumLineageMetrics; ++metric) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        processPlot(records, metric);
        ImGui::TableSetColumnIndex(1);
        KivoGui::Text(lineageMetrics[metric].longName);
        // Stacks the latest value of each record below the metric name, in the color of its curve.
        for (auto record : records) {
            auto const& series = record->timelines[metric];
            // back() must not be called on an empty series, so NaN is formatted instead.
            auto lastValue = series.empty() ? std::numeric_limits<double>::quiet_NaN() : series.back();
            ImGui::PushFont(GuiStyleService::get().getLargeFont());
            ImGui::PushStyleColor(ImGuiCol_Text, seriesColor(*record, metric));
            ImGui::TextUnformatted(formatFigure(lastValue, lineageMetrics[metric].decimals).c_str());
            ImGui::PopStyleColor();
            ImGui::PopFont();
        }
    }
    ImGui::EndTable();
}

// Spans all records with at least two samples: ranges of 100 to 500 and 300 to 900 give 100 to
// 900. Shorter records cannot form a line and are ignored.
std::pair<double, double> StatisticsWindow::calcTimeRange(std::vector<LineageDisplayData const*> const& records) const
{
    auto xMin = std::numeric_limits<double>::max();
    auto xMax = std::numeric_limits<double>::lowest();
    for (auto record : records) {
        if (record->timesteps.size() >= 2) {
            xMin = std::min(xMin, record->timesteps.front());
            xMax = std::max(xMax, record->timesteps.back());
        }
    }
    // Still true to the start values if no record qualified, so a range of 0 to 1 keeps the axes
    // valid.
    if (xMin > xMax) {
        return {0, 1};
    }
    if (_timelineMode == LineageTimelines::LastTimesteps) {
        // The left edge depends only on the latest time step: with xMax = 5000 and 1000 steps the
        // plot begins at 4000, even if the recorded data starts later.
        xMin = xMax - _lastSteps;
    }
    return {xMin, xMax};
}

void StatisticsWindow::processPlot(std::vector<LineageDisplayData const*> const& records, int metricIndex)
{
    auto [xMin, xMax] = calcTimeRange(records);
    double yMax = static_cast<double>(1e-4f);
    if (!records.empty()) {
        double largest = 0;
        for (auto record : records) {
            if (record->timesteps.size() < 2) {
                continue;
            }
            for (auto value : record->timelines[metricIndex]) {
                if (std::isfinite(value)) {
                    largest = std::max(largest, value);
                }
            }
        }
        // Leaves 35% of space above the highest finite value, so 200 leads to about 270. The small
        // constant keeps the axis from collapsing when all values are 0.
        yMax = largest * 1.35 + 1e-4;
    }
    auto const& metric = lineageMetrics[metricIndex];
    auto alpha = ImGui::GetStyle().Alpha;

    ImGui::PushID(metricIndex);
    // The background colors carry the alpha of the ImGui style, so the plots fade together with
    // the window.
    Plot::PushStyleColor(Plot::Col_FrameBg, ImVec4(0, 0, 0, alpha));
    Plot::PushStyleColor(Plot::Col_PlotBg, ImVec4(0, 0, 0, alpha));
    Plot::PushStyleColor(Plot::Col_PlotBorder, ImVec4(0.3f, 0.3f, 0.3f, alpha));
    Plot::PushStyleVar(Plot::StyleVar_PlotPadding, ImVec2(0, 0));
    // ImGuiCond_Always sets the limits anew in each frame, so dragging or zooming cannot move a
    // plot away from the time axis.
    Plot::SetNextAxesLimits(xMin, xMax, 0, yMax, ImGuiCond_Always);
    auto flags = Plot::PlotFlags_NoLegend | Plot::PlotFlags_NoMouseText | Plot::PlotFlags_NoMenus | Plot::PlotFlags_NoBoxSelect;
    if (Plot::BeginPlot("##plot", ImVec2(-1, scaled(_plotHeight)), flags)) {
        Plot::SetupAxis(Plot::Axis_X1, nullptr, Plot::AxisFlags_NoTickLabels);
        Plot::SetupAxis(Plot::Axis_Y1, nullptr, Plot::AxisFlags_NoTickLabels);
        Plot::SetupAxisFormat(Plot::Axis_Y1, "");

        for (auto record : records) {
            auto const& series = record->timelines[metricIndex];
            auto numSamples = record->timesteps.size();
            size_t firstValue = 0;
            // Skips leading NaN values, so the curve starts at the first known one. The series
            // must be as long as timesteps, as both are read with the same index.
            while (firstValue < numSamples && std::isnan(series[firstValue])) {
                ++firstValue;
            }
            // A line needs two points: of 5 samples with 3 leading NaN values 2 are drawn, with 4
            // the record is skipped. firstValue never exceeds numSamples, so the unsigned
            // difference cannot wrap around.
            if (numSamples - firstValue <= 1) {
                continue;
            }
            auto color = seriesColor(*record, metricIndex);
            auto count = static_cast<int>(numSamples - firstValue);
            // Separates the equal labels "##line" and "##shaded" of several records in one plot.
            ImGui::PushID(static_cast<int>(record->lineageId) + 1);
            Plot::PushStyleColor(Plot::Col_Line, color);
            Plot::PushStyleColor(Plot::Col_Fill, color);
            Plot::PlotLine("##line", &record->timesteps[firstValue], &series[firstValue], count);
            Plot::PushStyleVar(Plot::StyleVar_FillAlpha, alpha * 0.5f);
            Plot::PlotShaded("##shaded", &record->timesteps[firstValue], &series[firstValue], count);
            Plot::PopStyleVar();
            Plot::PopStyleColor(2);
            // The value label at the end of the curve appears only at full opacity.
            if (alpha == 1.0f) {
                Plot::Annotation(
                    record->timesteps.back(), series.back(), color, ImVec2(-10, 10), true, "%s", formatFigure(series.back(), metric.decimals).c_str());
            }
            ImGui::PopID();
        }
        // The hover display handles a single series, so it is left out when several lineages are
        // selected. Its white is fully opaque, which would stand out in a faded window.
        if (alpha == 1.0f && Plot::IsPlotHovered() && records.size() == 1 && records.front()->timesteps.size() >= 2) {
            auto const& record = *records.front();
            drawPlotHoverInfo(record.timelines[metricIndex], record.timesteps, record.timestamps, xMin, xMax, yMax, metric.decimals);
        }
        Plot::EndPlot();
    }
    // The styles were pushed before BeginPlot and are popped whether or not it succeeded, unlike
    // EndPlot, which needs a successful BeginPlot.
    Plot::PopStyleVar();
    Plot::PopStyleColor(3);
    ImGui::PopID();
}

// Draws an empty plot of which only the labeled time axis is visible; frame, background and border
// are transparent.
void StatisticsWindow::processTimeAxis(std::vector<LineageDisplayData const*> const& records, float scrollbarWidth)
{
    auto [xMin, xMax] = calcTimeRange(records);
    if (!ImGui::BeginTable("##timeAxis", 2, ImGuiTableFlags_None)) {
        return;
    }
    ImGui::TableSetupColumn("##axis");
    // The plots lose the width of the scrollbar inside their child window, so the label column
    // here grows by the same amount. With a scrollbar of 14 it is 164 instead of 150 at scale 1.
    ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed, scrollbarWidth + scaled(LabelColumnWidth));
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);

    Plot::PushStyleColor(Plot::Col_FrameBg, ImVec4(0, 0, 0, 0));
    Plot::PushStyleColor(Plot::Col_PlotBg, ImVec4(0, 0, 0, 0));
    Plot::PushStyleColor(Plot::Col_PlotBorder, ImVec4(0, 0, 0, 0));
    Plot::PushStyleColor(Plot::Col_AxisText, GuiStyleService::get().colors().mutedTextColor.Value);
    Plot::PushStyleVar(Plot::StyleVar_PlotPadding, ImVec2(0, 0));
    // Nothing is plotted, so the vertical range of 0 to 1 is only a placeholder. The horizontal
    // range must equal that of the plots.
    Plot::SetNextAxesLimits(xMin, xMax, 0, 1, ImGuiCond_Always);
    auto flags = Plot::PlotFlags_NoTitle | Plot::PlotFlags_NoLegend | Plot::PlotFlags_NoMouseText | Plot::PlotFlags_NoInputs | Plot::PlotFlags_NoMenus
        | Plot::PlotFlags_NoBoxSelect;
    if (Plot::BeginPlot("##timeAxis", ImVec2(-1, scaled(TimeAxisHeight)), flags)) {
        Plot::SetupAxis(Plot::Axis_X1, nullptr, Plot::AxisFlags_NoHighlight);
        Plot::SetupAxisFormat(Plot::Axis_X1, formatTimeAxisTick);
        Plot::SetupAxis(Plot::Axis_Y1, nullptr, Plot::AxisFlags_NoTickMarks | Plot::AxisFlags_NoTickLabels | Plot::AxisFlags_NoHighlight);
        Plot::EndPlot();
    }
    Plot::PopStyleVar();
    // Matches the four colors pushed above; the count has to follow when one is added or removed.
    Plot::PopStyleColor(4);
    ImGui::EndTable();
}
