/*
 * Draws plots into a bare ImGui window at a fixed place and checks the result, once by the colours
 * of single pixels in the rendered picture and once by the text of the tick labels. Padding,
 * borders and colours are set through style stacks, so pushes and pops have to balance in every
 * frame. The expected pixels follow from the window's position, the plot's size and the axis
 * limits, and must be worked out again when one of these changes.
 */
#include <gtest/gtest.h>

#include "Base/StringHelper.h"
#include "Gui/Plot/Plot.h"
#include "GuiTestHarness.h"

namespace
{
    ImVec2 const PlotPos = {100, 100};
    ImVec2 const PlotSize = {200, 100};

    // The limits of the four colour tests leave room for blending but do not overlap, so a pixel
    // matches at most one of them.
    bool isRed(std::array<int, 3> const& pixel)
    {
        return pixel[0] > 150 && pixel[1] < 90 && pixel[2] < 90;
    }
    bool isGreen(std::array<int, 3> const& pixel)
    {
        return pixel[1] > 150 && pixel[0] < 90 && pixel[2] < 90;
    }
    bool isBlack(std::array<int, 3> const& pixel)
    {
        return pixel[0] < 30 && pixel[1] < 30 && pixel[2] < 30;
    }
    bool isWhite(std::array<int, 3> const& pixel)
    {
        return pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200;
    }

    // Without padding and border the plot begins exactly at PlotPos. The two style values stay
    // pushed until endPlotWindow takes them off, so the two functions must be called as a pair.
    void beginPlotWindow(ImVec2 const& size)
    {
        ImGui::SetNextWindowPos(PlotPos);
        ImGui::SetNextWindowSize(size);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
        ImGui::Begin("plot window", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    }

    void endPlotWindow()
    {
        // ImGui wants End for every Begin, whatever Begin returned.
        ImGui::End();
        ImGui::PopStyleVar(2);
    }
}

class PlotPictureTests : public GuiTest
{
protected:
    // Whether a pixel of the 3 x 3 block around (x, y) has the colour, so that anti-aliasing does not matter.
    template <typename Predicate>
    static bool nearby(PictureData const& picture, int x, int y, Predicate predicate)
    {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (predicate(pixelAt(picture, x + dx, y + dy))) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(PlotPictureTests, aLineItsShadeAndAVerticalLineLandOnTheirPixels)
{
    double const xs[] = {0, 10};
    double const ys[] = {0, 10};
    double const markerX = 5;
    setContent([&] {
        beginPlotWindow(PlotSize);
        Plot::PushStyleColor(Plot::Col_FrameBg, ImVec4(0, 0, 0, 1));
        Plot::PushStyleColor(Plot::Col_PlotBg, ImVec4(0, 0, 0, 1));
        Plot::PushStyleColor(Plot::Col_PlotBorder, ImVec4(0, 0, 0, 0));
        // Without padding the limits 0 to 10 span the full plot, 200 pixels across and 100 down,
        // which gives 20 and 10 pixels per unit.
        Plot::PushStyleVar(Plot::StyleVar_PlotPadding, ImVec2(0, 0));
        Plot::SetNextAxesLimits(0, 10, 0, 10, ImGuiCond_Always);
        if (Plot::BeginPlot("##fixture", PlotSize)) {
            Plot::SetupAxis(Plot::Axis_X1, nullptr, Plot::AxisFlags_NoTickLabels | Plot::AxisFlags_NoTickMarks);
            Plot::SetupAxis(Plot::Axis_Y1, nullptr, Plot::AxisFlags_NoTickLabels);
            Plot::PushStyleColor(Plot::Col_AxisText, ImVec4(0, 0, 0, 0));
            Plot::PushStyleColor(Plot::Col_Fill, ImVec4(0, 1, 0, 1));
            Plot::PlotShaded("##shade", xs, ys, 2);
            Plot::PushStyleColor(Plot::Col_Line, ImVec4(1, 0, 0, 1));
            Plot::PlotLine("##line", xs, ys, 2);
            Plot::PopStyleColor();
            Plot::PushStyleColor(Plot::Col_Line, ImVec4(1, 1, 1, 1));
            Plot::PlotInfLines("##marker", &markerX, 1);
            // The text colour, the fill and the second line colour are still pushed here; the
            // first line colour is already off.
            Plot::PopStyleColor(3);
            Plot::EndPlot();
        }
        Plot::PopStyleVar();
        Plot::PopStyleColor(3);
        endPlotWindow();
    });
    runFrames(2);
    // Data (x, y) lies at pixel (100 + 20 x, 200 - 10 y).
    auto picture = runFramesUntilWindowShows([](PictureData const& candidate) { return nearby(candidate, 150, 175, isRed); });

    // Points on the line y = x: for 2.5 the pixel is 100 + 50 = 150 and 200 - 25 = 175.
    for (auto [x, y] : {std::pair{110, 195}, {150, 175}, {250, 125}, {290, 105}}) {
        EXPECT_TRUE(nearby(picture, x, y, isRed)) << x << ", " << y;
    }
    // Points below the line, inside the shade: (150, 190) is x = 2.5, y = 1.
    for (auto [x, y] : {std::pair{150, 190}, {250, 180}, {290, 150}}) {
        EXPECT_TRUE(isGreen(pixelAt(picture, x, y))) << x << ", " << y;
    }
    // Points above the line, where only the background is drawn. The last one, x = 9.5 and y =
    // 9.9, lies four pixels above the line.
    for (auto [x, y] : {std::pair{120, 120}, {180, 130}, {290, 101}}) {
        EXPECT_TRUE(isBlack(pixelAt(picture, x, y))) << x << ", " << y;
    }
    // The marker at x = 5 is at pixel 200. It is checked above the line and, next, inside the
    // shade, so it must run the full height and cover the fill.
    EXPECT_TRUE(isWhite(pixelAt(picture, 200, 110)));
    EXPECT_TRUE(isWhite(pixelAt(picture, 200, 190)));
    // Outside the plot nothing is drawn over the cleared screen.
    EXPECT_FALSE(isGreen(pixelAt(picture, 150, 205)));
}

TEST_F(PlotPictureTests, xTickLabelsComeFromTheFormatterAndStayInsideTheFrame)
{
    auto formatter = [](double value, char* buffer, int size, void*) {
        auto text = StringHelper::formatSeconds(value);
        std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
        return static_cast<int>(text.size());
    };
    setContent([&] {
        beginPlotWindow(ImVec2(600, 40));
        Plot::PushStyleVar(Plot::StyleVar_PlotPadding, ImVec2(0, 0));
        // At 600 pixels for 25000 units, ticks 5000 apart are 120 pixels from each other. The
        // labels for 0 and 25K would be centred on the frame's edges, so half of each would lie
        // outside.
        Plot::SetNextAxesLimits(0, 25000, 0, 1, ImGuiCond_Always);
        if (Plot::BeginPlot("##axis", ImVec2(600, 20))) {
            Plot::SetupAxis(Plot::Axis_X1);
            Plot::SetupAxisFormat(Plot::Axis_X1, formatter);
            Plot::EndPlot();
        }
        Plot::PopStyleVar();
        endPlotWindow();
    });
    runFrames(2);
    // Ticks every 5K; those at both ends would stick out of the frame.
    EXPECT_EQ("5K10K15K20K\n", drawnText().describe());
}
