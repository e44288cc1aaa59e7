/*
 * Draws the contents of the open plot: series, shaded areas, vertical lines, texts and
 * annotations. Each function takes the plot from the shared context, converts plot coordinates to
 * pixels and draws inside a clip rectangle of the plot area. Lines and shaded areas both go
 * through toScreenPoints, which keeps its last result in static storage, so the reference it
 * returns holds only until a call with another key refills the points.
 */
#include "Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Gui/Plot/PlotContext.h"

namespace Plot
{
    namespace
    {
        // Screen points of a series. A series with more samples than twice the plot's width is reduced to
        // the first, lowest, highest and last sample of each pixel column, which draws the same picture.
        // Samples outside the x limits are skipped but for one on each side. The points of the last series
        // are kept for the frame, because a shaded area usually follows the line over the same samples.
        std::vector<ImVec2> const& toScreenPoints(double const* xs, double const* ys, int count)
        {
            // Everything the screen points depend on. The sample pointers are compared, not the
            // samples, so a buffer must not be rewritten between two calls of one frame that pass
            // the same pointers and count. The frame number discards the points in the next frame,
            // when the buffer may hold new samples.
            struct Key
            {
                int frame = -1;
                double const* xs = nullptr;
                double const* ys = nullptr;
                int count = 0;
                ImRect area;
                double limits[4] = {};

                bool operator==(Key const& other) const
                {
                    return frame == other.frame && xs == other.xs && ys == other.ys && count == other.count && area.Min.x == other.area.Min.x
                        && area.Min.y == other.area.Min.y && area.Max.x == other.area.Max.x && area.Max.y == other.area.Max.y
                        && std::equal(limits, limits + 4, other.limits);
                }
            };
            static Key lastKey;
            static std::vector<ImVec2> points;

            auto const& plot = getContext().plot;
            Key key{
                ImGui::GetFrameCount(),
                xs,
                ys,
                count,
                plot.area,
                {plot.limitsMin[Axis_X1], plot.limitsMax[Axis_X1], plot.limitsMin[Axis_Y1], plot.limitsMax[Axis_Y1]}};
            if (key == lastKey) {
                return points;
            }
            lastKey = key;
            points.clear();

            // xs ascend; NaN-free by contract of the callers.
            auto begin = static_cast<int>(std::lower_bound(xs, xs + count, plot.limitsMin[Axis_X1]) - xs);
            // With xs 0 to 9 and limits 2.5 to 5, begin is 3 and end is 6; the widening below
            // makes them 2 and 7, so samples 2 to 6 are used.
            auto end = static_cast<int>(std::upper_bound(xs, xs + count, plot.limitsMax[Axis_X1]) - xs);
            // The extra neighbours let the line run to the border of the plot, where the clip
            // rectangle cuts it. A count of 0 still gives an empty range.
            begin = std::max(begin - 1, 0);
            end = std::min(end + 1, count);

            auto width = plot.area.GetWidth();
            if (end - begin <= 2 * width) {
                for (int index = begin; index < end; ++index) {
                    points.emplace_back(plot.toPixels(xs[index], ys[index]));
                }
                return points;
            }
            // INT_MIN means that no column is open yet, so the first flush adds nothing, nor does
            // the last one if no sample was usable.
            auto column = INT_MIN;
            ImVec2 first, low, high, last;
            auto flush = [&] {
                if (column == INT_MIN) {
                    return;
                }
                points.emplace_back(first);
                // The else branch is reached only when all samples of the column have the same
                // height, since low never lies above high on the screen.
                if (low.y > high.y) {
                    points.emplace_back(low);
                    points.emplace_back(high);
                } else {
                    points.emplace_back(high);
                    points.emplace_back(low);
                }
                points.emplace_back(last);
            };
            for (int index = begin; index < end; ++index) {
                auto point = plot.toPixels(xs[index], ys[index]);
                // A NaN that opened a column would stay its low and high, because every comparison
                // with NaN is false.
                if (std::isnan(point.y)) {
                    continue;
                }
                auto pointColumn = static_cast<int>(std::floor(point.x));
                // As xs ascend, the samples of a column are consecutive, and a new column number
                // means that the previous column is complete.
                if (pointColumn != column) {
                    flush();
                    column = pointColumn;
                    first = low = high = point;
                }
                // Screen y grows downwards: the lowest value has the largest y.
                if (point.y > low.y) {
                    low = point;
                }
                if (point.y < high.y) {
                    high = point;
                }
                last = point;
            }
            // The last column has no successor that would flush it.
            flush();
            return points;
        }

        void drawSegments(ImDrawList* drawList, std::vector<ImVec2> const& points, ImU32 color)
        {
            // A NaN sample breaks the line.
            size_t start = 0;
            // Runs one step past the end so that the final run is closed by the same branch; the
            // size test comes first and keeps points[index] in range. Heights 1, 2, NaN, 3, 4, 5
            // give the runs [0, 2) and [3, 6).
            for (size_t index = 0; index <= points.size(); ++index) {
                if (index == points.size() || std::isnan(points[index].y)) {
                    // A lone sample between two NaN values draws nothing. start is at most index
                    // here, so the unsigned difference cannot wrap.
                    if (index - start >= 2) {
                        drawList->AddPolyline(&points[start], static_cast<int>(index - start), color, ImDrawFlags_None, 1.0f);
                    }
                    start = index + 1;
                }
            }
        }

        // Scales the alpha that the colour already has: 0.8 with a factor of 0.5 gives 0.4.
        ImU32 applyAlpha(ImU32 color, float alpha)
        {
            auto result = ImGui::ColorConvertU32ToFloat4(color);
            result.w *= alpha;
            return ImGui::ColorConvertFloat4ToU32(result);
        }
    }

    void PlotLine(char const* labelId, double const* xs, double const* ys, int count)
    {
        auto const& plot = getContext().plot;
        // The last argument intersects the area with the clip rectangle already in force, so a
        // plot that is partly scrolled out of its window stays cut there.
        plot.drawList->PushClipRect(plot.area.Min, plot.area.Max, true);
        drawSegments(plot.drawList, toScreenPoints(xs, ys, count), getColor(Col_Line));
        plot.drawList->PopClipRect();
    }

    void PlotShaded(char const* labelId, double const* xs, double const* ys, int count, double yReference)
    {
        auto const& context = getContext();
        auto const& plot = context.plot;
        auto const& points = toScreenPoints(xs, ys, count);
        // A reference far outside the limits is pulled to one pixel beyond the area: the fill
        // still reaches the border, without extreme coordinates. Only y is used, so the x of 0
        // does not matter.
        auto referenceY = std::clamp(plot.toPixels(0, yReference).y, plot.area.Min.y - 1, plot.area.Max.y + 1);
        auto color = applyAlpha(getColor(Col_Fill), context.fillAlpha);
        auto whitePixel = ImGui::GetFontTexUvWhitePixel();

        auto drawList = plot.drawList;
        drawList->PushClipRect(plot.area.Min, plot.area.Max, true);
        // Quads without anti-aliased fringes, so that neighbouring quads meet without seams.
        for (size_t index = 0; index + 1 < points.size(); ++index) {
            auto const& left = points[index];
            auto const& right = points[index + 1];
            // The lowest and highest points of a reduced column need not ascend in x. A pair that
            // runs backwards would cover its neighbours a second time, which shows with a
            // translucent fill.
            if (std::isnan(left.y) || std::isnan(right.y) || right.x <= left.x) {
                continue;
            }
            // PrimQuadUV writes six indices and four vertices, so the reservation has to match it
            // exactly.
            drawList->PrimReserve(6, 4);
            drawList->PrimQuadUV(ImVec2(left.x, referenceY), left, right, ImVec2(right.x, referenceY), whitePixel, whitePixel, whitePixel, whitePixel, color);
        }
        drawList->PopClipRect();
    }

    void PlotInfLines(char const* labelId, double const* values, int count)
    {
        auto const& plot = getContext().plot;
        auto color = getColor(Col_Line);
        plot.drawList->PushClipRect(plot.area.Min, plot.area.Max, true);
        for (int index = 0; index < count; ++index) {
            // Only x is used, so the y of 0 is arbitrary. Rounding to whole pixels makes all lines
            // look alike.
            auto x = IM_ROUND(plot.toPixels(values[index], 0).x);
            plot.drawList->AddLine(ImVec2(x, plot.area.Min.y), ImVec2(x, plot.area.Max.y), color);
        }
        plot.drawList->PopClipRect();
    }

    void PlotText(char const* text, double x, double y, ImVec2 const& pixelOffset)
    {
        auto const& plot = getContext().plot;
        auto size = ImGui::CalcTextSize(text);
        auto position = plot.toPixels(x, y) + pixelOffset - size * 0.5f;
        plot.drawList->PushClipRect(plot.area.Min, plot.area.Max, true);
        plot.drawList->AddText(ImVec2(IM_ROUND(position.x), IM_ROUND(position.y)), getColor(Col_InlayText), text);
        plot.drawList->PopClipRect();
    }

    void Annotation(double x, double y, ImVec4 const& color, ImVec2 const& pixelOffset, bool clamp, char const* format, ...)
    {
        // vsnprintf cuts longer texts to 255 bytes and still terminates them.
        char text[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);

        auto const& plot = getContext().plot;
        auto padding = ImVec2(ImGui::GetFontSize() * 0.25f, ImGui::GetFontSize() * 0.1f);
        auto boxSize = ImGui::CalcTextSize(text) + padding * 2;
        // The offset points from the anchor to the nearest corner of the box.
        auto corner = plot.toPixels(x, y) + pixelOffset;
        // The box grows away from the anchor. With corner.x = 100 and a width of 40, a negative x
        // offset starts the box at 60, any other at 100.
        ImVec2 boxMin(pixelOffset.x < 0 ? corner.x - boxSize.x : corner.x, pixelOffset.y < 0 ? corner.y - boxSize.y : corner.y);
        if (clamp) {
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp forbids. A box wider than the area then starts at the left edge and is
            // clipped on the right.
            boxMin.x = std::clamp(boxMin.x, plot.area.Min.x, std::max(plot.area.Min.x, plot.area.Max.x - boxSize.x));
            boxMin.y = std::clamp(boxMin.y, plot.area.Min.y, std::max(plot.area.Min.y, plot.area.Max.y - boxSize.y));
        }
        boxMin = ImVec2(IM_ROUND(boxMin.x), IM_ROUND(boxMin.y));
        // Picks the text colour that contrasts with the box: pure green gives 0.587 and black
        // text, pure red 0.299 and white text.
        auto luminance = 0.299f * color.x + 0.587f * color.y + 0.114f * color.z;
        auto textColor = luminance > 0.5f ? IM_COL32_BLACK : IM_COL32_WHITE;

        plot.drawList->PushClipRect(plot.area.Min, plot.area.Max, true);
        plot.drawList->AddRectFilled(boxMin, boxMin + boxSize, ImGui::ColorConvertFloat4ToU32(color), padding.y * 2);
        plot.drawList->AddText(boxMin + padding, textColor, text);
        plot.drawList->PopClipRect();
    }
}
