/*
 * Draws Dear ImGui widgets for choosing options, cell colours and flags, and writes the choice
 * straight into variables owned by the caller. A call draws one frame and applies its clicks in
 * that frame; nothing about the choice is kept here between frames. Switcher and Checkbox can hold
 * one value per cell colour, and PerColorForm decides whether they show a single row for all
 * colours or a row for each. ParameterLine supplies the revert button and label that follow the
 * control on the same line. The code depends on balanced pairs: each ID, item flag and disabled
 * scope opened on a path has to be closed on that path.
 */
#include "KivoGuiChoosers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <imgui_internal.h>

#include "Base/Math.h"
#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"

#include "KivoGui.h"
#include "ParameterLine.h"
#include "PerColorForm.h"
#include "SliderField.h"

namespace
{
    // These code points lie in Unicode's Private Use Area, so they show as arrows only when the
    // active font has matching icon glyphs merged in.
    auto constexpr CaretLeftIcon = "\uF0D9";
    auto constexpr CaretRightIcon = "\uF0DA";
    auto constexpr LongArrowRightIcon = "\uF30B";
    // Value stored for an endless duration. InputColorTransition swaps it for the slider's maximum
    // while drawing, because a slider reaching up to the largest int would be useless for normal
    // durations.
    auto constexpr Infinite = std::numeric_limits<int>::max();

    // Main thread only: the text of the switcher being drawn.
    char switcherBuffer[1024];

    // Sizes in the parameter structs and the literal widths below are unscaled and must go through
    // here exactly once. Values from ImGui, such as the available region or the frame padding, are
    // already in pixels and must not.
    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Fixes alpha at 1 and bypasses the style alpha, so a shape painted with this colour does not
    // fade inside a disabled block. ComboColor therefore greys its swatch itself.
    ImU32 toPackedColor(FloatColorRGB const& color)
    {
        return ImGui::ColorConvertFloat4ToU32({color.r, color.g, color.b, 1.0f});
    }

    // Hatches the free space and then moves the cursor past it, since DrawHatchedArea leaves the
    // cursor alone. The dummy is one frame padding short to offset part of the spacing added by
    // SameLine: with padding 4 and spacing 8, the next item starts 4 pixels after the hatching.
    void drawHatchedPlaceholder(float width)
    {
        KivoGui::DrawHatchedArea(width);
        ImGui::Dummy({width - ImGui::GetStyle().FramePadding.x, 0});
        ImGui::SameLine();
    }

    // Used after SameLine to pull the next control closer, so that a group of buttons or boxes
    // reads as one unit.
    void moveCursorLeftByFramePadding()
    {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() - ImGui::GetStyle().FramePadding.x);
    }
}

// Returns true for a toggled enable checkbox as well as for a new choice or a revert, unlike
// Switcher. The value is an index into parameters.values.
bool KivoGuiChoosers::Combo(ComboParameters const& parameters, int& value, bool* enabled)
{
    auto result = false;
    ImGui::BeginDisabled(parameters.disabled);
    if (enabled) {
        result |= ImGui::Checkbox(("##checkbox" + parameters.name).c_str(), enabled);
        ImGui::BeginDisabled(!*enabled);
        ImGui::SameLine();
    }
    // Measured after the checkbox has been placed, so the list takes only what is left of the line
    // once the label column is reserved.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - scale(parameters.textWidth));
    // ImGui hands the list back as an untyped pointer, which is why constness is cast away at the
    // call. The getter only reads, and the returned text stays valid because the strings belong to
    // the caller's parameters.
    auto itemGetter = [](void* data, int index, char const** text) {
        *text = static_cast<std::vector<std::string> const*>(data)->at(index).c_str();
        return true;
    };
    result |= ImGui::Combo(
        ("##" + parameters.name).c_str(),
        &value,
        itemGetter,
        const_cast<std::vector<std::string>*>(&parameters.values),
        static_cast<int>(parameters.values.size()));
    ImGui::PopItemWidth();
    if (enabled) {
        ImGui::EndDisabled();
    }
    // Both disabled scopes end before the revert button, because reverting may be the very way to
    // switch the flag back on.
    ImGui::EndDisabled();
    ImGui::SameLine();

    if (parameters.defaultValue) {
        // The flag takes part in the comparison and the revert only if the caller passes both the
        // flag and its default. With default value 1 and default flag off, value 1 with the flag
        // on counts as changed, and reverting clears the flag.
        auto restoresEnabled = enabled && parameters.defaultEnabledValue;
        auto isDefault = value == *parameters.defaultValue && (!restoresEnabled || *enabled == *parameters.defaultEnabledValue);
        if (ParameterLine::revertButton(parameters.name, isDefault)) {
            value = *parameters.defaultValue;
            if (restoresEnabled) {
                *enabled = *parameters.defaultEnabledValue;
            }
            result = true;
        }
    }
    ImGui::SameLine();
    ParameterLine::noteLabelAndHelp(parameters.name, parameters.note, parameters.tooltip);
    return result;
}

namespace
{
    // Text for one row. A collapsed per-colour row lists each option in use once, in order of
    // first appearance: values 2, 0, 2, 2... give the names of options 2 and 0, separated by a
    // comma. An index outside the option list makes at() throw, so callers must pass valid
    // indices.
    std::string switcherText(KivoGuiChoosers::SwitcherParameters const& parameters, int const* values, int row, bool collapsedPerColor)
    {
        if (!collapsedPerColor) {
            return parameters.values.at(values[row]);
        }
        std::vector<int> distinctValues;
        for (int color = 0; color < MAX_COLORS; ++color) {
            if (std::find(distinctValues.begin(), distinctValues.end(), values[color]) == distinctValues.end()) {
                distinctValues.push_back(values[color]);
            }
        }
        std::string result;
        for (auto const& value : distinctValues) {
            result += (result.empty() ? "" : ", ") + parameters.values.at(value);
        }
        return result;
    }
}

// Without colorDependence, values points to one int; with it, to MAX_COLORS ints, even while
// collapsed. Arrows step through the options and wrap at both ends.
bool KivoGuiChoosers::Switcher(SwitcherParameters const& parameters, int* values, bool* enabled)
{
    auto const& style = ImGui::GetStyle();
    auto result = false;

    ImGui::PushID(parameters.name.c_str());
    ImGui::BeginDisabled(parameters.disabled);
    if (enabled) {
        ImGui::Checkbox("##checkbox", enabled);
        ImGui::SameLine();
    }
    // A toggle click applies in this same frame.
    if (parameters.colorDependence) {
        PerColorForm::drawToggle(PerColorForm::isExpanded());
        ImGui::SameLine();
    }
    auto isSwitchedOff = [&] { return enabled && !*enabled; };
    // Second disabled scope, nested in the one for parameters.disabled. The flag is read through a
    // lambda because the same pair of scopes is opened again after the label.
    ImGui::BeginDisabled(isSwitchedOff());
    // With no options there is nothing to index or step through, so only the checkbox and the
    // colour toggle appear. This exit has to close both disabled scopes and the ID itself.
    if (parameters.values.empty()) {
        ImGui::EndDisabled();
        ImGui::EndDisabled();
        ImGui::PopID();
        return false;
    }

    // Expanded, each colour has its own row and its arrows change that colour alone. Collapsed,
    // one row stands for all colours and its arrows overwrite all of them.
    auto expanded = parameters.colorDependence && PerColorForm::isExpanded();
    auto collapsedPerColor = parameters.colorDependence && !expanded;
    auto numRows = expanded ? MAX_COLORS : 1;
    auto numValues = parameters.colorDependence ? MAX_COLORS : 1;
    auto numOptions = static_cast<int>(parameters.values.size());
    auto rowStartX = std::floor(ImGui::GetCursorPosX());

    for (int row = 0; row < numRows; ++row) {
        PerColorForm::beginRow(row, rowStartX, expanded, parameters.colors.values[row]);
        auto totalWidth = parameters.width != 0 ? scale(parameters.width) : ImGui::GetContentRegionAvail().x;
        // Only the first row carries the revert button and the label, so later rows reserve no
        // label width.
        auto textWidth = row == 0 ? parameters.textWidth : 0.0f;
        // The 44 units hold the two arrow buttons of 22 each, and the two frame paddings belong to
        // the gaps around them.
        ImGui::SetNextItemWidth(totalWidth - (2 * style.FramePadding.x + scale(textWidth + 44.0f)));
        // One buffer can serve all rows because it is refilled right before each field is drawn,
        // and the read-only flag keeps the field from writing to it.
        StringHelper::copy(switcherBuffer, sizeof(switcherBuffer), switcherText(parameters, values, row, collapsedPerColor));
        ImGui::InputText("##switcher", switcherBuffer, sizeof(switcherBuffer), ImGuiInputTextFlags_ReadOnly);

        ImGui::SameLine();
        moveCursorLeftByFramePadding();
        if (ImGui::Button(CaretLeftIcon, {scale(22.0f), 0})) {
            // A collapsed row steps from the outer edge of the values in use: left from the
            // smallest, right from the largest. With five options and colours holding 2 and 4,
            // left sets all colours to 1, while right goes past 4 and wraps all of them to 0.
            auto current = collapsedPerColor ? *std::min_element(values, values + MAX_COLORS) : values[row];
            auto previous = current <= 0 ? numOptions - 1 : current - 1;
            std::fill_n(collapsedPerColor ? values : values + row, collapsedPerColor ? MAX_COLORS : 1, previous);
            result = true;
        }
        ImGui::SameLine();
        moveCursorLeftByFramePadding();
        if (ImGui::Button(CaretRightIcon, {scale(22.0f), 0})) {
            auto current = collapsedPerColor ? *std::max_element(values, values + MAX_COLORS) : values[row];
            auto next = current + 1 >= numOptions ? 0 : current + 1;
            std::fill_n(collapsedPerColor ? values : values + row, collapsedPerColor ? MAX_COLORS : 1, next);
            result = true;
        }
        // Closes the ID scope opened per row in beginRow. The revert button below is therefore
        // identified under the widget's name, not under the row.
        ImGui::PopID();

        if (row == 0) {
            ImGui::SameLine();
            if (parameters.defaultValues || parameters.defaultValue) {
                // Both forms of default are brought into one array, so comparing and restoring
                // work alike. All numValues entries count even in the collapsed form: one
                // differing colour is enough for the row not to be at its default.
                int defaults[MAX_COLORS];
                if (parameters.defaultValues) {
                    std::copy_n(parameters.defaultValues, numValues, defaults);
                } else {
                    std::fill_n(defaults, numValues, *parameters.defaultValue);
                }
                if (ParameterLine::revertButton(parameters.name, std::equal(values, values + numValues, defaults))) {
                    std::copy_n(defaults, numValues, values);
                    result = true;
                }
            }
            ImGui::SameLine();
            // The disabled scopes are lifted so that label and help are drawn normally, then
            // opened again for the remaining rows. The reopening is needed even with a single row,
            // since the pair after the loop closes these scopes.
            ImGui::EndDisabled();
            ImGui::EndDisabled();
            ParameterLine::labelAndHelp(parameters.name, parameters.highlightText, parameters.tooltip);
            ImGui::BeginDisabled(parameters.disabled);
            ImGui::BeginDisabled(isSwitchedOff());
        }
    }
    ImGui::EndDisabled();
    ImGui::EndDisabled();
    ImGui::PopID();
    return result;
}

// Offers the colours as swatches instead of names. The combo gets an empty preview text, and the
// chosen colour is painted over its frame afterwards.
void KivoGuiChoosers::ComboColor(ComboColorParameters const& parameters, int& value, bool* enabled)
{
    auto const& style = ImGui::GetStyle();
    if (enabled) {
        ImGui::Checkbox(("##checkbox" + parameters.name).c_str(), enabled);
        ImGui::BeginDisabled(!*enabled);
        ImGui::SameLine();
    }
    auto comboWidth = (parameters.width != 0 ? scale(parameters.width) : ImGui::GetContentRegionAvail().x) - scale(parameters.textWidth);
    // Taken before the combo moves the cursor; the swatch for the current choice is placed from
    // here.
    auto position = ImGui::GetCursorScreenPos();
    auto fontSize = ImGui::GetFontSize();
    ImGui::SetNextItemWidth(comboWidth);
    if (ImGui::BeginCombo(("##" + parameters.name).c_str(), "")) {
        for (int color = 0; color < MAX_COLORS; ++color) {
            auto selected = value == color;
            if (ImGui::Selectable(("##" + std::to_string(color + 1)).c_str(), selected)) {
                value = color;
            }
            ImGui::SameLine();
            // Pixel sizes; the swatch scales its arguments.
            auto& styleService = GuiStyleService::get();
            KivoGui::ColorField(
                Math::toIntColor(parameters.colors.values[color]), styleService.scaleInverse(comboWidth - scale(25.0f)), styleService.scaleInverse(fontSize));
            if (selected) {
                ImGui::SetItemDefaultFocus();
            }
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    // Clamping affects the display only: a value of -1 shows colour 0 but stays -1 until the user
    // picks an entry.
    auto selectedColor = toPackedColor(parameters.colors.values[std::clamp(value, 0, MAX_COLORS - 1)]);
    if (enabled && !*enabled) {
        selectedColor = ImGui::ColorConvertFloat4ToU32({0.2f, 0.2f, 0.2f, 1.0f});
    }
    ImVec2 colorMin{position.x + style.FramePadding.x, position.y + style.FramePadding.y};
    // Painted after the combo so that it lies on top of the frame. The 30 units left out on the
    // right keep the arrow button visible.
    ImGui::GetWindowDrawList()->AddRectFilled(colorMin, {colorMin.x + comboWidth - scale(30.0f), colorMin.y + fontSize}, selectedColor);
    if (enabled) {
        ImGui::EndDisabled();
    }
    ParameterLine::labelAndHelp(parameters.name, std::nullopt, parameters.tooltip);
}

// Draws one rule: source swatch, arrow, target colour and duration. sourceColor indexes the colour
// table unchecked, so it must lie in 0 to MAX_COLORS - 1; it also serves as ID, which keeps the
// rules of different source colours apart.
void KivoGuiChoosers::InputColorTransition(InputColorTransitionParameters const& parameters, int sourceColor, int* targetColor, int* duration)
{
    ImGui::PushID(sourceColor);
    KivoGui::ColorField(Math::toIntColor(parameters.colors.values[sourceColor]));
    ImGui::SameLine();
    ImGui::TextUnformatted(LongArrowRightIcon);
    ImGui::SameLine();

    ImGui::PushID("color");
    ComboColor({.width = 70.0f, .textWidth = 0, .colors = parameters.colors}, *targetColor);
    ImGui::PopID();

    ImGui::PushID(2);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - scale(parameters.textWidth));
    std::string format = "%d";
    // The slider works on a finite range, so an endless duration is shown as its maximum with a
    // fixed word as format.
    if (parameters.infinity && *duration == Infinite) {
        format = "Infinity";
        *duration = parameters.max;
    }
    SliderField::editInteger(
        ("##" + parameters.name).c_str(),
        *duration,
        parameters.min,
        parameters.max,
        format.c_str(),
        parameters.logarithmic ? ImGuiSliderFlags_Logarithmic : ImGuiSliderFlags_None);
    // Converts back on each frame, edited or not. With infinity set and max 1000, a stored 1000
    // therefore becomes endless as soon as the widget is drawn.
    if (parameters.infinity && *duration == parameters.max) {
        *duration = Infinite;
    }

    // Compared after the conversion back, so an endless default has to be given as the largest
    // int, not as max.
    if (parameters.defaultTargetColor && parameters.defaultDuration) {
        ImGui::SameLine();
        if (ParameterLine::revertButton(parameters.name, *targetColor == *parameters.defaultTargetColor && *duration == *parameters.defaultDuration)) {
            *targetColor = *parameters.defaultTargetColor;
            *duration = *parameters.defaultDuration;
        }
    }
    ImGui::SameLine();
    ParameterLine::labelAndHelp(parameters.name, parameters.highlightText, parameters.tooltip);
    ImGui::PopID();
    ImGui::PopID();
}

bool KivoGuiChoosers::Checkbox(CheckboxParameters const& parameters, bool* values)
{
    auto result = false;
    ImGui::PushID(parameters.name.c_str());
    auto numValues = parameters.colorDependence ? MAX_COLORS : 1;
    if (parameters.colorDependence) {
        PerColorForm::drawToggle(PerColorForm::isExpanded());
        ImGui::SameLine();
    }
    auto expanded = parameters.colorDependence && PerColorForm::isExpanded();
    // Can only be true in the collapsed form, where the single box stands for colours that
    // disagree.
    auto mixed = parameters.colorDependence && !expanded && !std::all_of(values, values + MAX_COLORS, [&](bool v) { return v == values[0]; });

    auto rowStartX = ImGui::GetCursorPosX();
    auto numRows = expanded ? MAX_COLORS : 1;
    for (int row = 0; row < numRows; ++row) {
        PerColorForm::beginRow(row, rowStartX, expanded, parameters.colors.values[row]);
        drawHatchedPlaceholder(ImGui::GetContentRegionAvail().x - scale(parameters.textWidth) - scale(26.0f));

        ImGui::BeginDisabled(parameters.disabled);
        // The mixed mark is a dash; one click then makes all values true.
        ImGui::PushItemFlag(ImGuiItemFlags_MixedValue, mixed);
        // ImGui toggles a copy, because in the collapsed form the click must reach all colours and
        // not just the first one.
        auto value = values[row];
        if (ImGui::Checkbox("##checkbox", &value)) {
            if (expanded || !parameters.colorDependence) {
                values[row] = value;
            } else {
                std::fill_n(values, MAX_COLORS, mixed ? true : value);
            }
            result = true;
        }
        ImGui::PopItemFlag();

        if (row == 0 && parameters.defaultValue) {
            ImGui::SameLine();
            if (ParameterLine::revertButton(parameters.name, std::equal(values, values + numValues, parameters.defaultValue))) {
                std::copy_n(parameters.defaultValue, numValues, values);
                result = true;
            }
        }
        ImGui::EndDisabled();
        if (row == 0) {
            ImGui::SameLine();
            ParameterLine::labelAndHelp(parameters.name, parameters.highlightText, parameters.tooltip);
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    return result;
}

bool KivoGuiChoosers::FourBitCheckboxes(FourBitCheckboxesParameters const& parameters, bool* bit0, bool* bit1, bool* bit2, bool* bit3)
{
    auto result = false;
    ImGui::PushID(parameters.name.c_str());
    // Reserves 26 units for each of the four boxes, hence 104.
    drawHatchedPlaceholder(ImGui::GetContentRegionAvail().x - scale(parameters.textWidth) - scale(104.0f));
    result |= ImGui::Checkbox("###1", bit0);
    bool* laterBits[] = {bit1, bit2, bit3};
    for (int index = 0; index < 3; ++index) {
        ImGui::SameLine();
        moveCursorLeftByFramePadding();
        result |= ImGui::Checkbox(("###" + std::to_string(index + 2)).c_str(), laterBits[index]);
    }
    ImGui::SameLine();
    ParameterLine::labelAndHelp(parameters.name, std::nullopt, parameters.tooltip);
    ImGui::PopID();
    return result;
}

bool KivoGuiChoosers::CheckboxColors(CheckboxColorsParameters const& parameters, uint32_t* colorMask)
{
    auto result = false;
    ImGui::PushID(parameters.name.c_str());
    // Draws five boxes starting at firstColor. The two calls with 0 and 5 cover colours 0 to 9,
    // and the label goes beside the first row. Box IDs use the colour index, so they stay distinct
    // across both rows.
    auto drawRowOfColors = [&](int firstColor) {
        drawHatchedPlaceholder(ImGui::GetContentRegionAvail().x - scale(parameters.textWidth) - 5 * scale(26.0f));
        for (int color = firstColor; color < firstColor + 5; ++color) {
            auto const& rgb = parameters.colors.values[color];
            ImGui::PushStyleColor(ImGuiCol_CheckMark, ImVec4(rgb.r, rgb.g, rgb.b, 1.0f));
            // Each box works on a copy of its bit, and a click changes that bit only. With mask 10
            // (bits 1 and 3), unticking colour 3 leaves 2.
            auto isSet = (*colorMask & (1u << color)) != 0;
            if (ImGui::Checkbox(("###" + std::to_string(color)).c_str(), &isSet)) {
                *colorMask = isSet ? *colorMask | (1u << color) : *colorMask & ~(1u << color);
                result = true;
            }
            ImGui::PopStyleColor();
            if (color < firstColor + 4) {
                ImGui::SameLine();
                moveCursorLeftByFramePadding();
            }
        }
    };
    drawRowOfColors(0);
    ImGui::SameLine();
    ParameterLine::labelAndHelp(parameters.name, std::nullopt, parameters.tooltip);
    drawRowOfColors(5);
    ImGui::PopID();
    return result;
}

// Segment IDs consist of the index alone, so two controls in the same window need separate ID
// scopes around them.
bool KivoGuiChoosers::SegmentedControl(SegmentedControlParameters const& parameters, int& selected)
{
    auto const& colors = GuiStyleService::get().colors();
    auto drawList = ImGui::GetWindowDrawList();
    auto width = ImGui::GetContentRegionAvail().x;
    auto height = scale(parameters.height);
    auto rounding = scale(8.0f);
    auto inset = scale(2.0f);
    auto origin = ImGui::GetCursorScreenPos();
    drawList->AddRectFilled(origin, {origin.x + width, origin.y + height}, ImGui::GetColorU32(ImGuiCol_FrameBg), rounding);

    auto numSegments = static_cast<int>(parameters.values.size());
    // Leaves before the divisions by the number of segments; the bar's background has already been
    // painted.
    if (numSegments == 0) {
        return false;
    }
    float sumOfTextWidths = 0;
    float largestTextWidth = 0;
    for (auto const& value : parameters.values) {
        auto textWidth = ImGui::CalcTextSize(value.c_str()).x;
        sumOfTextWidths += textWidth;
        largestTextWidth = std::max(largestTextWidth, textWidth);
    }
    // Segments are equally wide unless the longest text would then lack 8 units of margin per
    // side. At scale 1, width 300 and texts of 40, 40 and 120, an equal share of 100 is below 136,
    // so each text gets its own width plus a third of the spare 100: 73.3, 73.3 and 153.3.
    auto proportional = width > sumOfTextWidths && width / numSegments < 2 * scale(8.0f) + largestTextWidth;

    auto result = false;
    for (int index = 0; index < numSegments; ++index) {
        if (index > 0) {
            ImGui::SameLine(0, 0);
        }
        auto const& text = parameters.values[index];
        auto textSize = ImGui::CalcTextSize(text.c_str());
        auto segmentWidth = proportional ? textSize.x + (width - sumOfTextWidths) / numSegments : width / numSegments;
        auto segmentPos = ImGui::GetCursorScreenPos();
        ImGui::PushID(index);
        if (ImGui::InvisibleButton("##segment", {segmentWidth, height}) && index != selected) {
            selected = index;
            result = true;
        }
        auto hovered = ImGui::IsItemHovered();
        ImGui::PopID();

        ImVec2 innerMin{segmentPos.x + inset, segmentPos.y + inset};
        ImVec2 innerMax{segmentPos.x + segmentWidth - inset, segmentPos.y + height - inset};
        ImU32 textColor = colors.secondaryTextColor;
        if (index == selected) {
            drawList->AddRectFilled(innerMin, innerMax, colors.highlightFillColor, rounding - inset);
            drawList->AddRect(innerMin, innerMax, colors.highlightBorderColor, rounding - inset, 0, 1.0f);
            textColor = colors.strongTextColor;
        } else if (hovered) {
            drawList->AddRectFilled(innerMin, innerMax, ImGui::GetColorU32(ImGuiCol_FrameBgHovered), rounding - inset);
        }
        drawList->AddText({segmentPos.x + (segmentWidth - textSize.x) / 2, segmentPos.y + (height - textSize.y) / 2}, textColor, text.c_str());
    }
    return result;
}

void KivoGuiChoosers::DrawHatchedArea(float width)
{
    if (width <= 0.0001f) {
        return;
    }
    auto const& style = ImGui::GetStyle();
    auto origin = ImGui::GetCursorScreenPos();
    auto height = ImGui::GetFrameHeight();
    auto color = style.Colors[ImGuiCol_FrameBg];
    // The colour goes to the draw list directly, so the style alpha, which ImGui lowers in
    // disabled blocks, is multiplied in by hand.
    color.w *= 0.6f * style.Alpha;
    auto packedColor = ImGui::ColorConvertFloat4ToU32(color);
    auto drawList = ImGui::GetWindowDrawList();
    drawList->AddRect(origin, {origin.x + width, origin.y + height}, packedColor, 0, 0, 1.0f);

    // Each line runs from (x, top) to (x + height, bottom) and is cut to the rectangle.
    for (auto x = origin.x - height; x < origin.x + width; x += 6.0f) {
        // Fractions of the diagonal at which it enters and leaves the rectangle. With left edge
        // 100, width 50 and height 20, the line from x = 86 enters at 14/20 = 0.7 and is drawn
        // from (100, 14) to (106, 20), measured from the top. Lines wholly outside give start >=
        // end and are dropped.
        auto startFraction = std::max(0.0f, (origin.x - x) / height);
        auto endFraction = std::min(1.0f, (origin.x + width - x) / height);
        if (startFraction < endFraction) {
            drawList->AddLine(
                {x + startFraction * height, origin.y + startFraction * height},
                {x + endFraction * height, origin.y + endFraction * height},
                packedColor,
                1.0f);
        }
    }
}
