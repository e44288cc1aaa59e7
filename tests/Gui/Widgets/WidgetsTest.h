#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "GuiTestHarness.h"

// Draws the widgets under test into one window that fills the program window, and drives them as a person
// would: clicks on what they show, drags, typed text.
class WidgetsTest : public GuiTest
{
protected:
    static constexpr auto WindowName = "Widgets";

    // The widgets drawn in every frame; the window is begun and ended around them.
    void drawInWindow(std::function<void()> const& widgets)
    {
        setContent([widgets] {
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)});
            ImGui::Begin(WindowName, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            widgets();
            ImGui::End();
        });
        runFrames(2);
    }

    ImVec2 centerOf(std::string const& text)
    {
        auto center = findTextCenter(text);
        EXPECT_TRUE(center) << "'" << text << "' is not shown; the frame drew:\n" << drawnText().describe();
        return center.value_or(ImVec2{-1, -1});
    }

    // Presses at the start, moves in steps by the offset and releases: a drag of a slider or a splitter.
    void drag(ImVec2 const& start, ImVec2 const& offset)
    {
        moveMouse(start);
        runFrame();
        setMouseButton(ImGuiMouseButton_Left, true);
        runFrame();
        for (int step = 1; step <= 4; ++step) {
            moveMouse({start.x + offset.x * step / 4, start.y + offset.y * step / 4});
            runFrame();
        }
        setMouseButton(ImGuiMouseButton_Left, false);
        runFrames(2);
    }

    // The checkbox (or other square control of one frame height) standing directly left of a label.
    ImVec2 controlLeftOf(std::string const& label)
    {
        auto rect = drawnText().find(label);
        EXPECT_TRUE(rect) << "'" << label << "' is not shown; the frame drew:\n" << drawnText().describe();
        if (!rect) {
            return {-1, -1};
        }
        auto const& style = ImGui::GetStyle();
        auto frameHeight = ImGui::GetFrameHeight();
        return {rect->first.x - style.ItemSpacing.x - frameHeight / 2, (rect->first.y + rect->second.y) / 2};
    }

    void clickAtLeftOf(std::string const& label) { clickAt(controlLeftOf(label)); }

    // The first control of the row that shows the label, at the window's left edge (an enable checkbox).
    void clickRowStartOf(std::string const& label)
    {
        auto center = centerOf(label);
        clickAt({ImGui::GetStyle().WindowPadding.x + ImGui::GetFrameHeight() / 2, center.y});
    }
};
