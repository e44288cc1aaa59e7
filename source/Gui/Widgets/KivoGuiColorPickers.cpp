/*
 * Draws two colour editors in immediate mode: one swatch whose popup holds a picker, the current
 * and previous colour and a palette, and a row of swatches with a picker popup each. On each call
 * the stored colour is copied to an ImVec4, the widgets edit that copy, and it is written back
 * whether or not a popup is open. The revert and default buttons come after this write, which
 * would otherwise overwrite what they restore. Palette and previous colour are statics, because
 * the working copies end with the call.
 */
#include "KivoGuiColorPickers.h"

#include <algorithm>
#include <array>

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"

#include "KivoGui.h"
#include "ParameterLine.h"

namespace
{
    auto constexpr PaletteSize = 32;
    auto constexpr PaletteColumns = 8;
    auto constexpr PopupId = "colorpicker";
    ImGuiColorEditFlags constexpr PickerFlags = ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoSmallPreview;

    using Palette = std::array<FloatColorRGB, PaletteSize>;

    // Main thread only; lives for the whole run and is never saved.
    Palette& palette()
    {
        // Built once, on the first call. The hue runs from 0 to 31/31 = 1 at fixed saturation and
        // value, so entry 0 is (0.2, 0.04, 0.04) and entry 31 is the same red, as hue 1 wraps to
        // 0.
        static Palette result = [] {
            Palette colors;
            for (int index = 0; index < PaletteSize; ++index) {
                ImGui::ColorConvertHSVtoRGB(index / 31.0f, 0.8f, 0.2f, colors[index].r, colors[index].g, colors[index].b);
            }
            return colors;
        }();
        return result;
    }
    // Set when a swatch is clicked and left alone while the popup edits the colour, so the way
    // back stays open until the next swatch click.
    FloatColorRGB previousColor;

    ImVec4 toImColor(FloatColorRGB const& color)
    {
        return {color.r, color.g, color.b, 1.0f};
    }

    // A click on an entry replaces red, green and blue of the edited colour and keeps its w; a
    // colour dropped on an entry changes the entry itself. Both arguments are working copies that
    // the caller must store afterwards.
    void drawPalette(std::array<ImVec4, PaletteSize>& workingPalette, ImVec4& editedColor)
    {
        auto const& style = ImGui::GetStyle();
        for (int index = 0; index < PaletteSize; ++index) {
            ImGui::PushID(index);
            // Entries 8, 16 and 24 skip SameLine and so begin a new row. The vertical item spacing
            // is also used as the horizontal gap, which makes the grid even.
            if (index % PaletteColumns != 0) {
                ImGui::SameLine(0, style.ItemSpacing.y);
            }
            auto flags = ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoPicker | ImGuiColorEditFlags_NoTooltip;
            if (ImGui::ColorButton("##palette", workingPalette[index], flags, {20, 20})) {
                editedColor = {workingPalette[index].x, workingPalette[index].y, workingPalette[index].z, editedColor.w};
            }
            if (ImGui::BeginDragDropTarget()) {
                if (auto payload = ImGui::AcceptDragDropPayload(IMGUI_PAYLOAD_TYPE_COLOR_3F)) {
                    // This payload has three floats and leaves w as it was; the one below has
                    // four. Both copies rely on the members of ImVec4 lying next to each other in
                    // memory.
                    std::copy_n(static_cast<float const*>(payload->Data), 3, &workingPalette[index].x);
                }
                if (auto payload = ImGui::AcceptDragDropPayload(IMGUI_PAYLOAD_TYPE_COLOR_4F)) {
                    std::copy_n(static_cast<float const*>(payload->Data), 4, &workingPalette[index].x);
                }
                ImGui::EndDragDropTarget();
            }
            ImGui::PopID();
        }
    }
}

void KivoGuiColorPickers::ColorPickerButton(ColorPickerButtonParameters const& parameters, FloatColorRGB& color, bool* enabled)
{
    std::array<ImVec4, PaletteSize> workingPalette;
    std::transform(palette().begin(), palette().end(), workingPalette.begin(), toImColor);

    // Begin and end of the disabled block depend on the pointer, not on the flag's value, so they
    // stay paired even if the checkbox changes the flag in this frame. The block ends before the
    // popup, which is therefore not disabled with the swatch.
    if (enabled) {
        ImGui::Checkbox(("##checkbox" + parameters.name).c_str(), enabled);
        ImGui::BeginDisabled(!*enabled);
        ImGui::SameLine();
    }
    auto editedColor = toImColor(color);
    auto swatchClicked = ImGui::ColorButton(
        ("##" + parameters.name).c_str(),
        editedColor,
        ImGuiColorEditFlags_NoBorder,
        {ImGui::GetContentRegionAvail().x - GuiStyleService::get().scale(parameters.textWidth), 0});
    if (enabled) {
        ImGui::EndDisabled();
    }
    // Each button has its own popup, also when several share the caller's ID scope.
    ImGui::PushID(parameters.name.c_str());
    // OpenPopup and BeginPopup must run in the same ID scope, otherwise the popup that was opened
    // would not be found.
    if (swatchClicked) {
        ImGui::OpenPopup(PopupId);
        previousColor = color;
    }

    if (ImGui::BeginPopup(PopupId)) {
        ImGui::TextUnformatted("Please choose a color");
        ImGui::Separator();
        ImGui::ColorPicker4("##picker", &editedColor.x, PickerFlags);
        ImGui::SameLine();
        ImGui::BeginGroup();
        auto previewFlags = ImGuiColorEditFlags_NoPicker | ImGuiColorEditFlags_AlphaPreviewHalf;
        ImGui::TextUnformatted("Current");
        ImGui::ColorButton("##current", editedColor, previewFlags, {60, 40});
        ImGui::TextUnformatted("Previous");
        if (ImGui::ColorButton("##previous", toImColor(previousColor), previewFlags, {60, 40})) {
            editedColor = toImColor(previousColor);
        }
        ImGui::Separator();
        ImGui::TextUnformatted("Palette");
        drawPalette(workingPalette, editedColor);
        ImGui::EndGroup();
        ImGui::EndPopup();
    }
    ImGui::PopID();

    color = {editedColor.x, editedColor.y, editedColor.z};
    for (int index = 0; index < PaletteSize; ++index) {
        palette()[index] = {workingPalette[index].x, workingPalette[index].y, workingPalette[index].z};
    }

    ImGui::SameLine();
    if (parameters.defaultValue) {
        auto restoresEnabled = enabled && parameters.defaultEnabledValue;
        // With a default for the flag, both values must match to count as unchanged: if the colour
        // equals its default but the flag is on and its default is off, the second argument is
        // false.
        if (ParameterLine::revertButton(
                parameters.name, color == *parameters.defaultValue && (!restoresEnabled || *enabled == *parameters.defaultEnabledValue))) {
            color = *parameters.defaultValue;
            if (restoresEnabled) {
                *enabled = *parameters.defaultEnabledValue;
            }
        }
    }
    ImGui::SameLine();
    ParameterLine::labelAndHelp(parameters.name, parameters.highlightText, parameters.tooltip);
}

void KivoGuiColorPickers::ColorVectorPicker(ColorVectorPickerParameters const& parameters, ColorVector<FloatColorRGB>& colors)
{
    auto const& style = ImGui::GetStyle();
    ImGui::PushID(parameters.name.c_str());
    // Ten swatches have nine gaps. With 420 pixels available, a scaled text width of 100 and a
    // spacing of 8, each is (420 - 100 - 72) / 10 = 24.8 wide. The lower bound keeps the width
    // positive in narrow windows.
    auto swatchWidth = std::max(
        1.0f, (ImGui::GetContentRegionAvail().x - GuiStyleService::get().scale(parameters.textWidth) - 9 * style.ItemSpacing.x) / MAX_COLORS);
    auto swatchHeight = ImGui::GetFrameHeight();
    ImGui::BeginGroup();
    for (int index = 0; index < MAX_COLORS; ++index) {
        ImGui::PushID(index);
        auto editedColor = toImColor(colors.values[index]);
        if (ImGui::ColorButton("##color", editedColor, ImGuiColorEditFlags_NoBorder, {swatchWidth, swatchHeight})) {
            ImGui::OpenPopup(PopupId);
        }
        if (ImGui::IsItemHovered() && KivoGui::BeginTooltip()) {
            ImGui::Text("Color %d", index + 1);
            ImGui::EndTooltip();
        }
        // The index pushed above gives each swatch its own popup although they share the popup
        // name.
        if (ImGui::BeginPopup(PopupId)) {
            ImGui::TextUnformatted("Please choose a color");
            ImGui::Separator();
            ImGui::ColorPicker4("##picker", &editedColor.x, PickerFlags);
            ImGui::EndPopup();
        }
        colors.values[index] = {editedColor.x, editedColor.y, editedColor.z};
        ImGui::PopID();
        if (index < MAX_COLORS - 1) {
            ImGui::SameLine();
        }
    }
    ImGui::EndGroup();
    ImGui::SameLine();
    if (parameters.defaultValue) {
        if (ParameterLine::revertButton(parameters.name, colors == *parameters.defaultValue)) {
            colors = *parameters.defaultValue;
        }
    }
    ImGui::SameLine();
    KivoGui::BasicText({.text = parameters.name, .highlightText = parameters.highlightText});
    if (parameters.standardValue) {
        ImGui::SameLine();
        // Compared after a possible revert, so the button is already disabled in this frame if the
        // revert led to the standard colours.
        ImGui::BeginDisabled(colors == *parameters.standardValue);
        if (ImGui::Button(("Default##" + parameters.name).c_str())) {
            colors = *parameters.standardValue;
        }
        ImGui::EndDisabled();
    }
    if (parameters.tooltip) {
        KivoGui::HelpMarker(*parameters.tooltip);
    }
    ImGui::PopID();
}
