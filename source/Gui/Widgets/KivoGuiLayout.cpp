/*
 * Builds the structure of windows from Dear ImGui items combined with shapes painted straight onto
 * the window's draw list. Painted shapes take no room in the layout, so the code either reserves
 * it with a Dummy or places real items over them. Splitters change a size owned by the caller by
 * the mouse movement of the frame, and section bars report a click on their detach button to the
 * caller. BeginIndent and EndIndent have to be called in pairs.
 */
#include "KivoGuiLayout.h"

#include <imgui_internal.h>

#include "Gui/Core/GuiStyleService.h"

#include "KivoGui.h"
#include "WidgetColors.h"

namespace
{
    auto constexpr InfoIcon = "\uF05A";
    auto constexpr WarningIcon = "\uF071";

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Reports whether the bar is being held, not whether it was clicked. An active item stays
    // active when the mouse runs ahead of it, so fast drags are not lost. The button remains the
    // last item, which lets the callers ask for hovering afterwards.
    bool splitterButton(char const* label, ImVec2 const& size)
    {
        ImGui::PushStyleColor(ImGuiCol_Button, WidgetColors::Splitter.get());
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, WidgetColors::SplitterHovered.get());
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, WidgetColors::Accent.get());
        ImGui::Button(label, size);
        ImGui::PopStyleColor(3);
        return ImGui::IsItemActive();
    }
}

void KivoGuiLayout::Separator()
{
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::Spacing();
}

void KivoGuiLayout::VerticalSeparator(float height)
{
    auto const& style = ImGui::GetStyle();
    auto position = ImGui::GetCursorScreenPos();
    auto color = style.Colors[ImGuiCol_Border];
    // Colors given to a draw list bypass the style's alpha, so it is applied by hand; otherwise
    // the line would stay opaque in a faded window.
    color.w *= style.Alpha;
    auto x = position.x + style.FramePadding.x / 2;
    ImGui::GetWindowDrawList()->AddLine({x, position.y - style.FramePadding.y}, {x, position.y + scale(height)}, ImGui::ColorConvertFloat4ToU32(color), 2.0f);
    // Reserves the strip in whose middle the line was painted.
    ImGui::Dummy({style.FramePadding.x, 1});
}

void KivoGuiLayout::MovableHorizontalSeparator(MovableHorizontalSeparatorParameters const& parameters, float& height)
{
    if (splitterButton("###MovableHorizontalSeparator", {-1, scale(5.0f)})) {
        auto delta = ImGui::GetIO().MouseDelta.y;
        // The movement since the last frame is added in pixels: dragging down by 5 turns 100 into
        // 105, or into 95 if not additive, which fits a panel below the bar. No limits apply here;
        // they are up to the caller.
        height += parameters.additive ? delta : -delta;
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    }
}

void KivoGuiLayout::MovableVerticalSeparator(MovableVerticalSeparatorParameters const& parameters, float& width)
{
    // The bar takes the remaining height except for bottomSpace, which is given unscaled.
    if (splitterButton("###MovableVerticalSeparator", {scale(5.0f), ImGui::GetContentRegionAvail().y - scale(parameters.bottomSpace)})) {
        auto delta = ImGui::GetIO().MouseDelta.x;
        width += parameters.additive ? delta : -delta;
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    }
}

bool KivoGuiLayout::Group(GroupParameters const& parameters)
{
    auto const& style = ImGui::GetStyle();
    auto window = ImGui::GetCurrentWindow();
    ImGui::Spacing();

    // The bar stays at the window's left edge while the window is scrolled horizontally.
    auto scrollX = ImGui::GetScrollX();
    auto position = ImGui::GetCursorScreenPos();
    // Scrolling moves the cursor's screen position to the left; adding the offset brings the bar
    // back.
    position.x += scrollX;
    auto width = ImGui::GetContentRegionAvail().x;
    auto fontSize = ImGui::GetFontSize();
    auto drawList = ImGui::GetWindowDrawList();
    ImVec2 barMin{position.x, position.y - style.FramePadding.y};
    ImVec2 barMax{position.x + width, position.y + fontSize + style.FramePadding.y};
    auto const& barColor = parameters.highlighted ? WidgetColors::HighlightedGroup : WidgetColors::Group;
    // Painted before the text and the button, so that it lies behind them.
    drawList->AddRectFilled(barMin, barMax, barColor.getPacked(), style.FrameRounding);
    if (parameters.highlighted) {
        drawList->AddRectFilled(
            barMin, {barMin.x + scale(3.0f), barMax.y}, WidgetColors::Accent.getPacked(), style.FrameRounding, ImDrawFlags_RoundCornersLeft);
    }

    // Text and button are placed scrollX further right than the layout expects. Dear ImGui would
    // count that as content and extend the scroll range, so the old extent is kept here and put
    // back below.
    auto maxCursorX = window->DC.CursorMaxPos.x;
    // The highlighted text starts 3 units further right, exactly the width of the accent strip, so
    // its distance of 8 stays the same.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + scrollX + scale(parameters.highlighted ? 11.0f : 8.0f));
    ImGui::PushStyleColor(ImGuiCol_Text, (parameters.highlighted ? WidgetColors::HighlightedGroupText : WidgetColors::GroupText).get());
    ImGui::TextUnformatted(parameters.text.c_str());
    ImGui::PopStyleColor();
    if (parameters.tooltip) {
        KivoGui::HelpMarker(*parameters.tooltip);
    }

    auto result = false;
    if (parameters.detachButton) {
        // Keeps the detach buttons of several groups in one window apart by their texts.
        ImGui::PushID(parameters.text.c_str());
        result = OpenInSeparateWindowButton(position, {position.x + width, position.y + fontSize}, style.FramePadding.x);
        ImGui::PopID();
    }
    // The bar must not widen the scrollable content.
    if (scrollX > 0) {
        window->DC.CursorMaxPos.x = maxCursorX;
    }
    ImGui::Spacing();
    ImGui::Spacing();
    return result;
}

// Places a square button at the right end of the given area, centred vertically: in an area 30
// high, a button of 16 starts 7 below the top. The cursor is put back afterwards, so the button
// lies over the area without shifting the items that follow.
bool KivoGuiLayout::OpenInSeparateWindowButton(ImVec2 const& topLeft, ImVec2 const& bottomRight, float padding)
{
    auto cursor = ImGui::GetCursorScreenPos();
    auto size = ImGui::GetFontSize();
    auto clicked = KivoGui::MaximizeButton({bottomRight.x - size - padding, topLeft.y + (bottomRight.y - topLeft.y - size) / 2}, size, false);
    KivoGui::Tooltip({.text = "Open in a separate window", .textGetter = {}, .content = {}});
    ImGui::SetCursorScreenPos(cursor);
    return clicked;
}

void KivoGuiLayout::BeginIndent()
{
    ImGui::Dummy({scale(22.0f), 0});
    ImGui::SameLine();
    // Within a group, new lines start at the group's left edge, so everything up to EndIndent
    // stays indented, not just the first line.
    ImGui::BeginGroup();
}

void KivoGuiLayout::EndIndent()
{
    ImGui::EndGroup();
}

void KivoGuiLayout::MoveCursorUp()
{
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().FramePadding.y);
}

void KivoGuiLayout::StatusBar(StatusBarParameters const& parameters)
{
    Separator();
    if (parameters.warningText) {
        auto fontSize = ImGui::GetFontSize();
        auto iconSize = fontSize * 0.8f;
        auto blankWidth = ImGui::CalcTextSize(" ").x;
        auto iconWidth = ImGui::GetFont()->CalcTextSizeA(iconSize, FLT_MAX, 0, WarningIcon).x;
        auto text = *parameters.warningText + " ";
        // Has to be read before the Dummy moves the cursor on.
        auto position = ImGui::GetCursorScreenPos();
        // One invisible item spans icon and text and serves hovering, click and tooltip alike.
        // With a blank of 4, an icon of 12 and a text of 100 it is 120 wide; the icon is painted
        // at 4 and the text at 20.
        ImGui::Dummy({2 * blankWidth + iconWidth + ImGui::CalcTextSize(text.c_str()).x, fontSize});
        auto color = WidgetColors::Warning.getPacked();
        auto drawList = ImGui::GetWindowDrawList();
        drawList->AddText(ImGui::GetFont(), iconSize, {position.x + blankWidth, position.y + (fontSize - iconSize) / 2}, color, WarningIcon);
        drawList->AddText({position.x + 2 * blankWidth + iconWidth, position.y}, color, text.c_str());
        if (parameters.onWarningClicked && ImGui::IsItemHovered()) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                (*parameters.onWarningClicked)();
            }
        }
        if (parameters.warningTooltip) {
            KivoGui::Tooltip({.text = *parameters.warningTooltip, .textGetter = {}, .content = {}, .delayed = false});
        }
        // No extra gap is needed, since the warning ends with a blank and each status text begins
        // with one.
        ImGui::SameLine(0, 0);
    }
    std::string statusText;
    for (auto const& text : parameters.texts) {
        statusText += std::string(" ") + InfoIcon + " " + text + " ";
    }
    ImGui::PushStyleColor(ImGuiCol_Text, WidgetColors::StatusText.get());
    KivoGui::BasicText({.text = statusText, .highlightText = {}});
    ImGui::PopStyleColor();
}

void KivoGuiLayout::FillWithGradient()
{
    auto position = ImGui::GetCursorScreenPos();
    auto size = ImGui::GetContentRegionAvail();
    auto colorA = WidgetColors::GradientA.getPacked();
    auto colorB = WidgetColors::GradientB.getPacked();
    // The corners go clockwise from the top left, so opposite corners share a color. Whatever is
    // drawn later lies on top, which is why the fill has to come before the window's content.
    ImGui::GetWindowDrawList()->AddRectFilledMultiColor(position, {position.x + size.x, position.y + size.y}, colorA, colorB, colorA, colorB);
}
