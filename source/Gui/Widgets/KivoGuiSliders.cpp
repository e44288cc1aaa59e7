/*
 * Draws labelled sliders for floats, integers, float pairs and a slider with a number field, and
 * writes edits straight into the caller's variables. SliderFloat and SliderInt share BasicSlider,
 * whose type differences are settled by overloads of small text and drawing helpers. BasicSlider
 * can hold one value or one per colour, shown as a single collapsed slider or as a row for each
 * colour. The largest value of the type stands for infinity and is mapped to the right end of the
 * slider and back. FormatSliderText supplies either a format for the slider to fill in or finished
 * text.
 */
#include "KivoGuiSliders.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Base/Math.h"
#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"

#include "KivoGui.h"
#include "NumberField.h"
#include "ParameterLine.h"
#include "PerColorForm.h"
#include "SliderField.h"

namespace
{
    auto constexpr PinIcon = "\uF08D";           // thumbtack
    auto constexpr PickPositionIcon = "\uF05B";  // crosshairs

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    std::string formatIntegerText(int value)
    {
        // The largest int reads as infinity here whether or not the slider offers infinity.
        if (value == std::numeric_limits<int>::max()) {
            return "Infinity";
        }
        // Widened before abs, because the magnitude of the smallest int does not fit into an int.
        auto digits = StringHelper::formatInteger(static_cast<uint64_t>(std::abs(static_cast<int64_t>(value))), ',');
        return value < 0 ? "-" + digits : digits;
    }

    // For a float the result is often still a format, into which the slider puts its value; for an
    // int it is finished text. The unused parameters of the int overloads let BasicSlider call
    // both types alike.
    std::string sliderText(float value, std::string const& format, bool infinity)
    {
        return KivoGui::FormatSliderText(value, format, infinity, true);
    }
    std::string sliderText(int value, std::string const&, bool)
    {
        return formatIntegerText(value);
    }

    // Only the upper end is finished text. With "%.2f" and the values 0.5 and 8, the leading
    // "%.2f" is left for the slider, which is positioned at the minimum and so fills in 0.5.
    std::string rangeText(float minValue, float maxValue, std::string const& format, bool infinity)
    {
        return format + " ... " + KivoGui::FormatSliderText(maxValue, format, infinity, false);
    }
    std::string rangeText(int minValue, int maxValue, std::string const&, bool)
    {
        return formatIntegerText(minValue) + " ... " + formatIntegerText(maxValue);
    }

    bool drawSlider(float* value, float min, float max, std::string const& text, bool logarithmic)
    {
        return SliderField::editReal("##slider", *value, min, max, text.c_str(), logarithmic ? ImGuiSliderFlags_Logarithmic : 0);
    }
    bool drawSlider(int* value, int min, int max, std::string const& text, bool logarithmic)
    {
        return SliderField::editInteger("##slider", *value, min, max, text.c_str(), logarithmic ? ImGuiSliderFlags_Logarithmic : 0);
    }
}

bool KivoGuiSliders::SliderFloat(SliderFloatParameters const& parameters, float* value, bool* enabled, bool* pinned)
{
    return BasicSlider(parameters, value, enabled, pinned);
}

bool KivoGuiSliders::SliderInt(SliderIntParameters const& parameters, int* value, bool* enabled, bool* pinned)
{
    return BasicSlider(parameters, value, enabled, pinned);
}

// With colorDependence, value must point to MAX_COLORS elements, and so must defaultValue and
// disabledValue when given; otherwise one element is enough. enabled and pinned may be null, which
// leaves out their controls. The result reports a slider edit or a revert, not a click on the
// checkbox or the pin.
template <typename T>
bool KivoGuiSliders::BasicSlider(BasicSliderParameters<T> const& parameters, T* value, bool* enabled, bool* pinned)
{
    auto constexpr Infinite = std::numeric_limits<T>::max();
    auto numValues = parameters.colorDependence ? MAX_COLORS : 1;
    auto& style = ImGui::GetStyle();
    auto result = false;

    ImGui::PushID(parameters.name.c_str());
    ImGui::PushID(parameters.id.c_str());
    ImGui::BeginDisabled(parameters.disabled);
    // The style is global to the ImGui context, so the grab size must be put back at the end, or
    // later sliders would keep the small one.
    auto savedGrabMinSize = style.GrabMinSize;
    if (parameters.compact) {
        ImGui::SetWindowFontScale(0.8f);
        style.GrabMinSize = scale(4.0f);
    }

    if (enabled) {
        ImGui::Checkbox("##checkbox", enabled);
        // Applied in each call while the checkbox is off, not only on the click, so other values
        // written meanwhile are replaced.
        if (!*enabled && parameters.disabledValue) {
            std::copy_n(parameters.disabledValue, numValues, value);
        }
        ImGui::SameLine();
    }

    // The toggle changes the set at once, but this call keeps drawing the state it found.
    auto expanded = PerColorForm::isExpanded();
    if (parameters.colorDependence) {
        PerColorForm::drawToggle(expanded);
        ImGui::SameLine();
    }

    // Evaluated anew at each use, because the revert button can change *enabled halfway through a
    // row.
    auto isSwitchedOff = [&] { return enabled && !*enabled; };
    ImGui::BeginDisabled(isSwitchedOff());

    auto numRows = parameters.colorDependence && expanded ? MAX_COLORS : 1;
    float rowStartX = 0;
    for (int row = 0; row < numRows; ++row) {
        if (row == 0) {
            rowStartX = ImGui::GetCursorPosX();
        } else {
            // Lines further rows up with the first one, which may start to the right of the
            // checkbox and the toggle.
            ImGui::SetCursorPosX(rowStartX);
        }
        ImGui::PushID(row);

        auto fullWidth = parameters.width != 0 ? scale(parameters.width) : ImGui::GetContentRegionAvail().x;
        auto pinWidth = pinned ? scale(22.0f) + style.FramePadding.x : 0.0f;
        if (numRows > 1) {
            KivoGui::ColorField(Math::toIntColor(parameters.colors.values[row]), 0, 0);
            ImGui::SameLine();
        }
        // The cursor offset accounts for the colour field already drawn in this row. At scale 1, a
        // full width of 300 with 30 used by that field, a textWidth of 100 and a pin of 26 leaves
        // 144.
        auto sliderWidth = fullWidth - (ImGui::GetCursorPosX() - rowStartX) - scale(parameters.textWidth) - pinWidth;

        auto isCollapsedPerColor = parameters.colorDependence && !expanded;
        // The slider edits a copy, since what it shows may be the minimum of several colours or a
        // replacement for infinity.
        T shownValue = value[row];
        std::string text;
        // A single slider for differing colours stands at the lowest value and names the range.
        // With values from 3 to 8 it stands at 3, and dragging it to 5 sets every colour to 5.
        if (isCollapsedPerColor && *std::min_element(value, value + MAX_COLORS) != *std::max_element(value, value + MAX_COLORS)) {
            shownValue = *std::min_element(value, value + MAX_COLORS);
            text = rangeText(shownValue, *std::max_element(value, value + MAX_COLORS), parameters.format, parameters.infinity);
        } else {
            text = sliderText(shownValue, parameters.format, parameters.infinity);
        }
        // Infinity lies outside the slider's range, so it is shown at the right end. The text has
        // to be built before this, while the value still reads as infinite.
        if (parameters.infinity && shownValue == Infinite) {
            shownValue = parameters.max;
        }

        ImGui::SetNextItemWidth(sliderWidth);
        if (drawSlider(&shownValue, parameters.min, parameters.max, text, parameters.logarithmic)) {
            // The way back: with a maximum of 100, dragging to 100 stores infinity and dragging to
            // 60 stores 60. A finite 100 already stored stays finite until the slider is edited.
            if (parameters.infinity && shownValue == parameters.max) {
                shownValue = Infinite;
            }
            if (isCollapsedPerColor) {
                std::fill_n(value, MAX_COLORS, shownValue);
            } else {
                value[row] = shownValue;
            }
            result = true;
        }

        // The pin, the revert button and the label serve the whole set, so they appear once,
        // beside the first row.
        if (row == 0) {
            if (pinned) {
                ImGui::SameLine();
                KivoGui::ShiftCursorLeftByFramePadding();
                KivoGui::SelectableButton({.text = PinIcon, .tooltip = {}, .width = 22.0f}, *pinned);
            }
            if (parameters.defaultValue) {
                ImGui::SameLine();
                // Compares the values of all colours even when collapsed. The checkbox state
                // counts only if there is a checkbox and a default for it.
                auto isDefault = std::equal(value, value + numValues, parameters.defaultValue);
                if (parameters.defaultEnabledValue && enabled) {
                    isDefault &= *enabled == *parameters.defaultEnabledValue;
                }
                if (ParameterLine::revertButton(parameters.name, isDefault)) {
                    std::copy_n(parameters.defaultValue, numValues, value);
                    if (parameters.defaultEnabledValue && enabled) {
                        *enabled = *parameters.defaultEnabledValue;
                    }
                    result = true;
                }
            }
            // The label never looks disabled; the help marker only escapes the enable block.
            if (!parameters.name.empty()) {
                ImGui::SameLine();
                // Leaves the inner block and then the outer one, and reopens them in the opposite
                // order below, so that the two EndDisabled calls at the end of the method still
                // find their partners.
                ImGui::EndDisabled();
                ImGui::EndDisabled();
                KivoGui::BasicText({.text = parameters.name, .highlightText = parameters.highlightText});
                ImGui::BeginDisabled(parameters.disabled);
                ImGui::BeginDisabled(isSwitchedOff());
            }
            if (parameters.tooltip) {
                ImGui::EndDisabled();
                KivoGui::HelpMarker(*parameters.tooltip);
                ImGui::BeginDisabled(isSwitchedOff());
            }
        }
        ImGui::PopID();
    }

    ImGui::EndDisabled();
    if (parameters.compact) {
        style.GrabMinSize = savedGrabMinSize;
        ImGui::SetWindowFontScale(1.0f);
    }
    ImGui::EndDisabled();
    ImGui::PopID();
    ImGui::PopID();
    return result;
}

// The template's body is visible only in this source file, so the two types in use are
// instantiated here for callers elsewhere.
template bool KivoGuiSliders::BasicSlider<float>(BasicSliderParameters<float> const&, float*, bool*, bool*);
template bool KivoGuiSliders::BasicSlider<int>(BasicSliderParameters<int> const&, int*, bool*, bool*);

// Puts x on the first line, together with the picker, the revert button and the label, and y on
// the second. If getMousePickerEnabledFunc is given, the other two picker functions must be given
// as well, because they are called without a test.
bool KivoGuiSliders::SliderFloat2(SliderFloat2Parameters const& parameters, float& x, float& y)
{
    auto result = false;
    ImGui::PushID(parameters.name.c_str());
    auto hasPicker = parameters.getMousePickerEnabledFunc.has_value();
    auto pickWidth = hasPicker ? scale(22.0f) + ImGui::GetStyle().FramePadding.x : 0.0f;
    // Also used for the y slider, so both have the same width although the second line has no
    // picker.
    auto sliderWidth = ImGui::GetContentRegionAvail().x - scale(parameters.textWidth) - pickWidth;

    ImGui::SetNextItemWidth(sliderWidth);
    result |= SliderField::editReal("##sliderX", x, parameters.min.x, parameters.max.x, parameters.format.c_str());

    if (hasPicker) {
        ImGui::SameLine();
        KivoGui::ShiftCursorLeftByFramePadding();
        auto pickEnabled = (*parameters.getMousePickerEnabledFunc)();
        if (KivoGui::SelectableButton({.text = PickPositionIcon, .tooltip = {}, .width = 22.0f}, pickEnabled)) {
            (*parameters.setMousePickerEnabledFunc)(pickEnabled);
            // The hint appears only on the click that turns picking on, not on the one that ends
            // it.
            if (pickEnabled) {
                NotificationOverlay::get().showMessage("Select a position in the simulation view", false);
            }
        }
        KivoGui::Tooltip({.text = "Select a position with the mouse", .textGetter = {}, .content = {}});
        if (pickEnabled) {
            // Asked in each call while picking is on; without a position, x and y keep their
            // values.
            if (auto pickedPosition = (*parameters.getMousePickerPositionFunc)()) {
                x = pickedPosition->x;
                y = pickedPosition->y;
            }
        }
    }

    if (parameters.defaultValue) {
        ImGui::SameLine();
        // Reverts both coordinates from the first line; the y slider is drawn afterwards and so
        // shows the restored value at once.
        if (ParameterLine::revertButton(parameters.name, x == parameters.defaultValue->x && y == parameters.defaultValue->y)) {
            x = parameters.defaultValue->x;
            y = parameters.defaultValue->y;
            result = true;
        }
    }
    ParameterLine::optionalLabelAndHelp(parameters.name, parameters.highlightText, parameters.tooltip);

    ImGui::SetNextItemWidth(sliderWidth);
    result |= SliderField::editReal("##sliderY", y, parameters.min.y, parameters.max.y, parameters.format.c_str());
    ImGui::PopID();
    return result;
}

void KivoGuiSliders::SliderInputFloat(SliderInputFloatParameters const& parameters, float& value)
{
    auto const& style = ImGui::GetStyle();
    ImGui::PushID(parameters.id.c_str());
    // Leaves room for the number field and the label: at scale 1, 400 available with a textWidth
    // of 100, an inputWidth of 60 and a padding of 4 gives 232.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - scale(parameters.textWidth) - scale(parameters.inputWidth) - 2 * style.FramePadding.x);
    SliderField::editReal(("##slider" + parameters.name).c_str(), value, parameters.min, parameters.max, parameters.format.c_str());
    ImGui::SameLine();
    ImGui::SetNextItemWidth(scale(parameters.inputWidth));
    // Works on the same variable as the slider, so a drag shows up here within the same call.
    NumberField::editReal(
        ("##input" + parameters.name).c_str(), value, parameters.format.c_str(), 0, ImGuiInputTextFlags_None, ValueRange{parameters.min, parameters.max});
    ImGui::SameLine();
    KivoGui::BasicText({.text = parameters.name, .highlightText = {}});
    ImGui::PopID();
}

// Returns the format itself for slider values below 1000 in magnitude and finished text otherwise.
// With "%.2f", 999 yields "%.2f" while 1500 is formatted here with two decimals. With forSlider
// false, finite values are formatted here whatever their size.
std::string KivoGuiSliders::FormatSliderText(float value, std::string const& format, bool infinity, bool forSlider)
{
    if (infinity && value == std::numeric_limits<float>::max()) {
        return "Infinity";
    }
    if (forSlider && std::abs(value) < 1000.0f) {
        return format;
    }
    auto decimals = 3;
    // Reads the decimals between the point and the next f, so "%.2f" gives 2; without either
    // character it stays at 3. Digits must stand between the two, since std::stoi throws on an
    // empty text.
    auto pointPos = format.find('.');
    if (pointPos != std::string::npos) {
        auto fPos = format.find('f', pointPos);
        if (fPos != std::string::npos) {
            decimals = std::stoi(format.substr(pointPos + 1, fPos - pointPos - 1));
        }
    }
    return StringHelper::formatDecimal(value, decimals);
}
