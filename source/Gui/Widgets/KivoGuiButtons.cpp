/*
 * Draws buttons, badges, toggle switches and a spinner into the current Dear ImGui window. Where a
 * shape is more than a plain button, the code notes the cursor position, lets Dear ImGui place an
 * item of a computed size, and paints over that place through the window's draw list, which leaves
 * the layout untouched. Calls keep no state between frames, except the spinner, whose start time
 * and angle are shared by its callers.
 */
#include "KivoGuiButtons.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "Gui/Core/GuiStyleService.h"

#include "KivoGui.h"
#include "ParameterLine.h"
#include "WidgetColors.h"

namespace
{
    auto constexpr SpinnerIcon = "\uF110";

    // Main thread only: the spinner's clock and angle live for the whole run.
    std::optional<std::chrono::steady_clock::time_point> spinnerStart;
    float spinnerAngle = 0;

    // For the pixel sizes given in records or written as constants here. Sizes read from Dear
    // ImGui's style or font are used as they come.
    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }
}

// The button takes what the label column leaves: with 300 pixels available, a textWidth of 100 and
// a scale of 2, it is 100 pixels wide.
bool KivoGuiButtons::ParameterButton(ParameterButtonParameters const& parameters)
{
    auto result = ImGui::Button(parameters.buttonText.c_str(), {ImGui::GetContentRegionAvail().x - scale(parameters.textWidth), 0});
    ImGui::SameLine();
    if (parameters.showDisabledRevertButton) {
        // Can't be clicked, so its result is ignored; it only takes up the room of a revert
        // button, which moves the label to the right.
        ImGui::BeginDisabled(true);
        KivoGui::RevertButton(parameters.name);
        ImGui::EndDisabled();
        ImGui::SameLine();
    }
    ParameterLine::labelAndHelp(parameters.name, std::nullopt, parameters.tooltip);
    return result;
}

// Returns the width only. The icon's share must match how ActionButton draws it: 0.8 of the font
// size, followed by a gap of two blanks.
float KivoGuiButtons::CalcActionButtonSize(ActionButtonParameters const& parameters)
{
    auto result = ImGui::CalcTextSize(parameters.text.c_str()).x + 2 * ImGui::GetStyle().FramePadding.x;
    if (parameters.icon) {
        result += ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize() * 0.8f, FLT_MAX, 0, parameters.icon->c_str()).x;
        result += ImGui::CalcTextSize("  ").x;
    }
    return result;
}

bool KivoGuiButtons::ActionButton(ActionButtonParameters const& parameters)
{
    auto const& style = ImGui::GetStyle();
    // An explicit text colour wins over the accent flag.
    ImVec4 textColor = parameters.textColor ? parameters.textColor->Value
        : parameters.accentText             ? WidgetColors::Accent.get()
                                            : WidgetColors::ActionButtonText.get();
    ImGui::PushStyleColor(ImGuiCol_Text, textColor);
    // Transparent removes only the resting fill; the hovered and pressed fills still show.
    ImGui::PushStyleColor(ImGuiCol_Button, parameters.transparent ? ImVec4(0, 0, 0, 0) : WidgetColors::HoveredFill.get());
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, WidgetColors::ActionButtonHovered.get());
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, WidgetColors::SelectedFill.get());

    ImVec2 size{CalcActionButtonSize(parameters), ImGui::CalcTextSize(parameters.text.c_str()).y + 2 * style.FramePadding.y};
    auto position = ImGui::GetCursorScreenPos();
    // With an icon, the text moves to the right edge, so the extra width from CalcActionButtonSize
    // stays free on the left, where the icon is painted.
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, parameters.icon ? ImVec2(1.0f, 0.5f) : ImVec2(0.5f, 0.5f));
    auto result = ImGui::Button(parameters.text.c_str(), size);
    ImGui::PopStyleVar();

    auto drawList = ImGui::GetWindowDrawList();
    if (parameters.icon) {
        auto fontSize = ImGui::GetFontSize();
        // Must run before the colours are popped, as the icon reads the pushed text colour. The
        // last term centres it on the text line: at font size 20 the icon is 16 high and sits 2
        // lower.
        drawList->AddText(
            ImGui::GetFont(),
            fontSize * 0.8f,
            {position.x + style.FramePadding.x, position.y + style.FramePadding.y + (fontSize - fontSize * 0.8f) / 2},
            ImGui::GetColorU32(ImGuiCol_Text),
            parameters.icon->c_str());
    }
    if (parameters.frame) {
        drawList->AddRect(position, {position.x + size.x, position.y + size.y}, ImColor::HSV(0.54f, 0.43f, 0.5f), style.FrameRounding, 0, 1.0f);
    }
    ImGui::PopStyleColor(4);
    if (parameters.tooltip) {
        KivoGui::Tooltip({.text = *parameters.tooltip, .textGetter = {}, .content = {}});
    }
    return result;
}

// The marker block includes a gap of 6 only when text follows, so a marker alone stays centred.
// With scale 1, a background, a marker of 10 and text 40 wide, the badge is 16 + 40 + 16 = 72
// wide.
void KivoGuiButtons::Badge(BadgeParameters const& parameters)
{
    auto textSize = parameters.text.empty() ? ImVec2(0, 0) : ImGui::CalcTextSize(parameters.text.c_str());
    auto markerSize = parameters.marker ? scale(parameters.markerSize) : 0.0f;
    auto paddingX = parameters.background ? scale(8.0f) : 0.0f;
    auto paddingY = parameters.background ? scale(2.0f) : 0.0f;
    auto markerBlock = parameters.marker ? markerSize + (parameters.text.empty() ? 0.0f : scale(6.0f)) : 0.0f;
    ImVec2 size{2 * paddingX + textSize.x + markerBlock, 2 * paddingY + std::max(markerSize, ImGui::GetFontSize())};
    auto position = ImGui::GetCursorScreenPos();
    auto drawList = ImGui::GetWindowDrawList();
    if (parameters.background) {
        drawList->AddRectFilled(position, {position.x + size.x, position.y + size.y}, parameters.backgroundColor, size.y / 2);
    }
    if (parameters.marker) {
        ImVec2 markerPos{position.x + paddingX, position.y + (size.y - markerSize) / 2};
        drawList->AddRectFilled(markerPos, {markerPos.x + markerSize, markerPos.y + markerSize}, parameters.markerColor, markerSize / 3);
    }
    if (!parameters.text.empty()) {
        drawList->AddText({position.x + paddingX + markerBlock, position.y + (size.y - textSize.y) / 2}, parameters.textColor, parameters.text.c_str());
    }
    // Draw list calls don't move the cursor; this reserves the painted area for the layout.
    ImGui::Dummy(size);
    if (parameters.sameLineSpacing) {
        ImGui::SameLine(0, scale(*parameters.sameLineSpacing));
    }
}

// Returns true only in the frame of the click. The value flips on mouse press, not on release, and
// before the colours are chosen, so the new state shows at once.
bool KivoGuiButtons::ToggleButton(ToggleButtonParameters const& parameters, bool& value)
{
    auto originalValue = value;
    auto height = ImGui::GetFrameHeight();
    auto width = 1.55f * height;
    auto trackHeight = 0.8f * height;
    auto position = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton(parameters.name.c_str(), {width, trackHeight});
    if (ImGui::IsItemClicked()) {
        value = !value;
    }
    auto hovered = ImGui::IsItemHovered();
    auto const& trackColor = value ? (hovered ? WidgetColors::Accent : WidgetColors::ToggleTrackOn)
                                   : (hovered ? WidgetColors::ToggleTrackOffHovered : WidgetColors::ToggleTrackOff);
    auto drawList = ImGui::GetWindowDrawList();
    // Half the track height, which makes the ends round and gives the knob its inset. At a frame
    // height of 20 the track is 31 by 16 and the radius 8, so the knob's centre lies 8 from the
    // left when off and 23 when on.
    auto radius = 0.4f * height;
    drawList->AddRectFilled(position, {position.x + width, position.y + trackHeight}, trackColor.getPacked(), radius);
    ImVec2 knobCenter{position.x + radius + (value ? width - 2 * radius : 0.0f), position.y + radius};
    drawList->AddCircleFilled(knobCenter, radius - 1.5f, WidgetColors::ToggleKnobRing.getPacked());
    drawList->AddCircleFilled(knobCenter, radius - 2.5f, WidgetColors::Primary.getPacked());

    ImGui::SameLine();
    ParameterLine::labelAndHelp(parameters.name, std::nullopt, parameters.tooltip);
    return value != originalValue;
}

// Paints above the given position and adds no layout item. Each call advances the shared angle by
// one step.
void KivoGuiButtons::Spinner(ImVec2 const& position)
{
    auto now = std::chrono::steady_clock::now();
    if (!spinnerStart) {
        spinnerStart = now;
    }
    auto elapsedMs = static_cast<float>(std::chrono::duration_cast<std::chrono::milliseconds>(now - *spinnerStart).count());

    auto drawList = ImGui::GetWindowDrawList();
    KivoGui::RotateStart(drawList);
    // Fades in over the first 500 ms after the very first call, for example half opaque at 250 ms.
    auto color = ImColor::HSV(0.5f, 0.1f, 1.0f, std::min(1.0f, elapsedMs / 500));
    // Dear ImGui intersects this with the current clip rectangle, so its huge size adds no limit
    // of its own.
    ImVec4 noClipping{-100000.0f, -100000.0f, 100000.0f, 100000.0f};
    drawList->AddText(
        GuiStyleService::get().getIconMergedFont(),
        scale(30.0f),
        {position.x - scale(15.0f), position.y - scale(80.0f)},
        color,
        SpinnerIcon,
        nullptr,
        0,
        &noClipping);
    // Between 2 and 10 degrees per frame, one cycle of the speed every 3.6 seconds.
    spinnerAngle += 6 + 4 * std::sin(elapsedMs * std::numbers::pi_v<float> / 1800 - std::numbers::pi_v<float> / 2);
    // The glyph is laid out upright each frame and then turned by the whole accumulated angle, so
    // only its vertices may be added since RotateStart.
    KivoGui::RotateEnd(spinnerAngle, drawList);
}
