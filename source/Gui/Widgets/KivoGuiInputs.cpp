/*
 * Draws the numeric and text inputs of an immediate-mode GUI: a call lays out a field with its
 * buttons, label and help and writes the user's change straight into the caller's variable. Number
 * fields go through NumberField, and the variants for optional numbers edit a working copy that is
 * written back at the end. Single-line texts run through one chain, from InputFilter over
 * InputTextForString to InputText, which works on a plain character buffer. The file-wide text
 * buffers are refilled on each use, while pendingDirectory carries a chosen folder from the
 * dialog's callback to a text field.
 */
#include "KivoGuiInputs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <imgui_internal.h>

#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"

#include "FileDialogArea.h"
#include "KivoGui.h"
#include "NumberField.h"
#include "ParameterLine.h"

namespace
{
    auto constexpr Infinite = std::numeric_limits<int>::max();
    auto constexpr InfinityIcon = "\uF534";
    auto constexpr FolderIcon = "\uF07C";
    auto constexpr DiceIcon = "\uF522";
    auto constexpr FilterIcon = "\uF0B0";
    auto constexpr ClearIcon = "\uF00D";
    auto constexpr HelpMarkerIcon = "\uF059";

    // Main thread only: shared by all calls, holding a text only during one call.
    char stringBuffer[1024];
    char multilineBuffer[16384];
    // Holds the folder chosen in the dialog until InputText takes it over; empty means that
    // nothing is waiting.
    std::string pendingDirectory;

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Text fields without a label keep room for their help marker.
    float helpMarkerRoom(std::string const& name, std::optional<std::string> const& tooltip)
    {
        // With a name or without a tooltip nothing is reserved; otherwise the text inputs subtract
        // one item gap plus the icon's width from their field.
        if (!name.empty() || !tooltip) {
            return 0;
        }
        return ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize(HelpMarkerIcon).x;
    }

    bool stepButton(char const* label, float width)
    {
        ImGui::SameLine();
        KivoGui::ShiftCursorLeftByFramePadding();
        auto clicked = ImGui::Button(label, {width, 0});
        // A short press counts once, on release. After half a second of holding, the button
        // reports true in every frame, so the speed follows the frame rate: at 60 frames a second,
        // holding for one second gives about 30 steps.
        auto heldLong = ImGui::IsItemActive() && ImGui::IsItemHovered() && ImGui::GetIO().MouseDownDuration[ImGuiMouseButton_Left] > 0.5f;
        return clicked || heldLong;
    }
}

bool KivoGuiInputs::InputInt(InputIntParameters const& parameters, int& value, bool* enabled)
{
    auto const& style = ImGui::GetStyle();
    auto result = false;
    // The labels below are the same for every integer field, so the name has to tell the fields of
    // one window apart.
    ImGui::PushID(parameters.name.c_str());
    // A disabled field shows the toggle only while the value is infinite, where it explains the
    // state; for a disabled 5 it is left out and the field gets its room.
    auto showInfinityToggle = parameters.infinity && (!parameters.disabled || value == Infinite);

    if (enabled) {
        result |= ImGui::Checkbox("###checkbox", enabled);
        // While the checkbox is unticked, the substitute is written in every frame. Only the click
        // on the checkbox itself is reported as a change.
        if (!*enabled && parameters.disabledValue) {
            value = *parameters.disabledValue;
        }
        ImGui::SameLine();
    }
    // This scope reaches past the revert button, so an unticked checkbox greys out everything up
    // to the label. Nested scopes add up: an inner BeginDisabled(false) does not enable anything
    // again.
    ImGui::BeginDisabled(enabled && !*enabled);

    // What remains for the field after text, toggle and step buttons. At scale 1, with 400
    // available, a textWidth of 100 and a frame padding of 4: 400 - 100 = 300, less 34 for the
    // toggle is 266, less 8 and 44 for the step buttons leaves 214.
    auto width = ImGui::GetContentRegionAvail().x - scale(parameters.textWidth);
    if (showInfinityToggle) {
        width -= scale(30.0f) + style.FramePadding.x;
    }
    auto buttonWidth = scale(22.0f);
    ImGui::BeginDisabled(parameters.disabled);

    // A range up to the largest int ends just below it: that is the infinite value, which only the toggle sets.
    auto [min, max] = parameters.range.value_or(std::pair{NumberField::SmallestTypedInt, NumberField::LargestTypedInt});
    min = std::max(min, NumberField::SmallestTypedInt);
    max = std::min(max, NumberField::LargestTypedInt);
    auto fieldWidth = width - 2 * style.FramePadding.x - 2 * buttonWidth;
    // The infinite value is shown as a word in a read-only text field working on a throwaway
    // string, so the number itself stays untouched. InputText scales its width again, hence the
    // inverse scaling of a width that is already in pixels.
    if (value == Infinite) {
        std::string infinityText = "Infinity";
        InputTextForString({.width = GuiStyleService::get().scaleInverse(fieldWidth), .textWidth = 0, .readOnly = true}, infinityText);
    } else {
        ImGui::SetNextItemWidth(fieldWidth);
        result |= NumberField::editInteger("###input", value, min, max);
    }

    if (showInfinityToggle) {
        ImGui::SameLine();
        KivoGui::ShiftCursorLeftByFramePadding();
        ImGui::BeginDisabled(parameters.disabled);
        auto infinite = value == Infinite;
        if (KivoGui::SelectableButton({.text = InfinityIcon, .tooltip = parameters.tooltip, .width = 30.0f}, infinite)) {
            // The number from before is not kept anywhere, so switching infinity off starts again
            // at 1.
            value = infinite ? Infinite : 1;
            result = true;
        }
        ImGui::EndDisabled();
    }

    // The steps stop at the range's ends: one beyond the largest typed number would be the infinite value.
    auto stepTo = [&](int64_t stepped) {
        auto bounded = static_cast<int>(std::clamp(stepped, static_cast<int64_t>(min), static_cast<int64_t>(max)));
        result |= bounded != value;
        value = bounded;
    };
    // Evaluated after the toggle, so a click on it counts in the same frame. Without this, "-" on
    // the infinite value would jump to the upper end of the range.
    ImGui::BeginDisabled(value == Infinite);
    if (stepButton("-", buttonWidth)) {
        stepTo(static_cast<int64_t>(value) - 1);
    }
    if (stepButton("+", buttonWidth)) {
        stepTo(static_cast<int64_t>(value) + 1);
    }
    ImGui::EndDisabled();
    ImGui::EndDisabled();

    if (parameters.defaultValue) {
        ImGui::SameLine();
        if (ParameterLine::revertButton(parameters.name, value == *parameters.defaultValue)) {
            value = *parameters.defaultValue;
            result = true;
        }
    }
    ImGui::SameLine();
    ImGui::EndDisabled();
    ParameterLine::noteLabelAndHelp(parameters.name, parameters.note, parameters.tooltip);
    ImGui::PopID();
    return result;
}

// Edits a copy, since InputInt needs a plain int. An empty value shows the default, or 0 without
// one. With a default of 5, ticking the checkbox stores 5 and returns true, because InputInt
// reports its checkbox; unticking drops the number, and the next frame shows the default again.
bool KivoGuiInputs::InputOptionalInt(InputIntParameters const& parameters, std::optional<int>& value)
{
    auto workingValue = value.value_or(parameters.defaultValue.value_or(0));
    auto hasValue = value.has_value();
    auto result = InputInt(parameters, workingValue, &hasValue);
    value = hasValue ? std::optional(workingValue) : std::nullopt;
    return result;
}

namespace
{
    // Read-only fields are drawn disabled; SameLine follows.
    bool floatField(KivoGuiInputs::InputFloatParameters const& parameters, float& value, bool readOnly)
    {
        // Takes the rest of the line, so anything placed before the field, such as a checkbox, has
        // to be drawn first.
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - scale(parameters.textWidth));
        ImGui::BeginDisabled(readOnly);
        auto result = NumberField::editReal(
            ("##" + parameters.name).c_str(),
            value,
            parameters.format.c_str(),
            parameters.step,
            readOnly ? ImGuiInputTextFlags_ReadOnly : ImGuiInputTextFlags_None,
            parameters.range);
        ImGui::EndDisabled();
        ImGui::SameLine();
        return result;
    }
}

bool KivoGuiInputs::InputFloat(InputFloatParameters const& parameters, float& value)
{
    auto result = false;
    // The field's own label is built from the name; fields with equal names in one window need
    // different ids.
    ImGui::PushID(parameters.id.c_str());
    result |= floatField(parameters, value, parameters.disabled);
    if (parameters.defaultValue) {
        // Exact comparison is enough here: reverting assigns the very same float, after which both
        // are equal.
        if (ParameterLine::revertButton(parameters.name, value == *parameters.defaultValue)) {
            value = *parameters.defaultValue;
            result = true;
        }
        // floatField has already continued the line; a further SameLine is needed only after the
        // button has been drawn.
        ImGui::SameLine();
    }
    ParameterLine::noteLabelAndHelp(parameters.name, parameters.note, parameters.tooltip);
    ImGui::PopID();
    return result;
}

bool KivoGuiInputs::InputOptionalFloat(InputFloatParameters const& parameters, std::optional<float>& value)
{
    auto workingValue = value.value_or(parameters.defaultValue.value_or(0.0f));
    auto hasValue = value.has_value();
    ImGui::PushID(parameters.id.c_str());
    ImGui::PushID(parameters.name.c_str());
    ImGui::Checkbox("##optEnabled", &hasValue);
    ImGui::SameLine();
    // hasValue is read after the checkbox, so ticking makes the number editable in the same frame.
    // An empty value shows the default or 0 as read-only.
    auto result = floatField(parameters, workingValue, !hasValue || parameters.disabled);
    ParameterLine::noteLabelAndHelp(parameters.name, parameters.note, parameters.tooltip);
    ImGui::PopID();
    ImGui::PopID();
    // Written back whether or not there was an edit. Ticking an empty value with a default of 1.5
    // therefore stores 1.5 although the method returns false.
    value = hasValue ? std::optional(workingValue) : std::nullopt;
    return result;
}

void KivoGuiInputs::InputFloat2(InputFloat2Parameters const& parameters, float& x, float& y)
{
    auto spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    // Two equal fields share what text and gap leave: with 300 available, a textWidth of 100 and a
    // gap of 4, each gets 98. The lower limit of 1 matters because Dear ImGui gives a width of
    // zero or below a meaning of its own.
    auto fieldWidth = std::max(1.0f, (ImGui::GetContentRegionAvail().x - scale(parameters.textWidth) - spacing) / 2);
    auto flags = parameters.disabled ? ImGuiInputTextFlags_ReadOnly : ImGuiInputTextFlags_None;
    ImGui::BeginDisabled(parameters.disabled);
    ImGui::PushID(parameters.name.c_str());
    ImGui::SetNextItemWidth(fieldWidth);
    NumberField::editReal("##x", x, parameters.format.c_str(), 0, flags, parameters.componentRange);
    ImGui::SameLine(0, spacing);
    ImGui::SetNextItemWidth(fieldWidth);
    NumberField::editReal("##y", y, parameters.format.c_str(), 0, flags, parameters.componentRange);
    ImGui::PopID();
    ImGui::EndDisabled();
    ImGui::SameLine();
    // The pair is reverted as a whole, so the button needs both defaults and compares both
    // components. As the method returns nothing, a caller interested in changes has to compare x
    // and y itself.
    if (parameters.defaultValueX && parameters.defaultValueY) {
        if (ParameterLine::revertButton(parameters.name, x == *parameters.defaultValueX && y == *parameters.defaultValueY)) {
            x = *parameters.defaultValueX;
            y = *parameters.defaultValueY;
        }
        ImGui::SameLine();
    }
    ParameterLine::labelAndHelp(parameters.name, std::nullopt, parameters.tooltip);
}

bool KivoGuiInputs::InputText(InputTextParameters const& parameters, char* buffer, int bufferSize)
{
    auto const& style = ImGui::GetStyle();
    auto result = false;

    auto fullWidth = parameters.width != 0 ? scale(parameters.width) : ImGui::GetContentRegionAvail().x;
    auto buttonWidth = scale(30.0f) + style.FramePadding.x;
    // The buttons come out of the field's width, so the whole row keeps its size: at scale 1, with
    // 400 available, a textWidth of 100 and a padding of 4, a folder button leaves 400 - 100 - 34
    // = 266. The revert button is not counted here.
    auto buttonsWidth = (parameters.folderButton ? buttonWidth : 0.0f) + (parameters.randomNameGenerator ? buttonWidth : 0.0f);
    auto fieldWidth = fullWidth - scale(parameters.textWidth) - helpMarkerRoom(parameters.name, parameters.tooltip) - buttonsWidth;

    if (parameters.monospace) {
        ImGui::PushFont(GuiStyleService::get().getMonospaceFont());
    }
    // With both options set, the medium font is the one in effect, as it is pushed last. Each push
    // has its own pop below under the same condition.
    if (parameters.bold) {
        ImGui::PushFont(GuiStyleService::get().getMediumFont());
    }
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_None;
    if (parameters.readOnly) {
        flags |= ImGuiInputTextFlags_ReadOnly;
    }
    if (parameters.password) {
        flags |= ImGuiInputTextFlags_Password;
    }
    ImGui::BeginDisabled(parameters.readOnly);
    ImGui::SetNextItemWidth(fieldWidth);
    // The name alone forms the ID. Several fields of the same name, or without one, need an ID
    // scope of the caller around them.
    auto label = "##" + parameters.name;
    if (!parameters.hint.empty()) {
        result |= ImGui::InputTextWithHint(label.c_str(), parameters.hint.c_str(), buffer, bufferSize, flags);
    } else {
        result |= ImGui::InputText(label.c_str(), buffer, bufferSize, flags);
    }
    ImGui::EndDisabled();
    if (parameters.bold) {
        ImGui::PopFont();
    }
    if (parameters.monospace) {
        ImGui::PopFont();
    }

    if (parameters.folderButton) {
        ImGui::SameLine();
        KivoGui::ShiftCursorLeftByFramePadding();
        if (ImGui::Button(FolderIcon, {scale(30.0f), 0})) {
            FileDialogArea::get().showOpenFileDialog(
                "Select directory", "", buffer, [](std::filesystem::path const& path) { pendingDirectory = path.string(); });
        }
        // The callback cannot write into the buffer itself: it may be the shared one, which
        // InputTextForString refills from the caller's string in each call. So the path is copied
        // here, within a call, and cleared so that it is reported as a change only once.
        if (!pendingDirectory.empty()) {
            StringHelper::copy(buffer, bufferSize, pendingDirectory);
            pendingDirectory.clear();
            result = true;
        }
    }
    if (parameters.randomNameGenerator) {
        ImGui::SameLine();
        KivoGui::ShiftCursorLeftByFramePadding();
        if (ImGui::Button(DiceIcon, {scale(30.0f), 0})) {
            // Runs only on a click. A generator that is set must hold a callable, since calling an
            // empty std::function throws.
            StringHelper::copy(buffer, bufferSize, (*parameters.randomNameGenerator)());
            result = true;
        }
        KivoGui::Tooltip({.text = "Generate a random name", .textGetter = {}, .content = {}});
    }
    if (parameters.defaultValue) {
        ImGui::SameLine();
        if (ParameterLine::revertButton(parameters.name, std::string(buffer) == *parameters.defaultValue)) {
            StringHelper::copy(buffer, bufferSize, *parameters.defaultValue);
            result = true;
        }
    }
    ParameterLine::optionalLabelAndHelp(parameters.name, parameters.highlightText, parameters.tooltip);
    return result;
}

// Passes the string through the shared buffer and back in every call, edited or not. The cut to
// 1023 bytes therefore happens as soon as a longer text is shown, and a zero byte within the
// string ends it.
bool KivoGuiInputs::InputTextForString(InputTextParameters const& parameters, std::string& text)
{
    StringHelper::copy(stringBuffer, sizeof(stringBuffer), text);
    auto result = InputText(parameters, stringBuffer, sizeof(stringBuffer));
    text = stringBuffer;
    return result;
}

bool KivoGuiInputs::InputTextMultiline(InputTextMultilineParameters const& parameters, std::string& text)
{
    StringHelper::copy(multilineBuffer, sizeof(multilineBuffer), text);
    auto available = ImGui::GetContentRegionAvail();
    // A height of 0 would make Dear ImGui choose a size of its own, so it is replaced by the
    // available height, which is in pixels already and must not be scaled.
    ImVec2 size{
        available.x - scale(parameters.textWidth) - helpMarkerRoom(parameters.name, parameters.tooltip),
        parameters.height != 0 ? scale(parameters.height) : available.y};
    ImGui::BeginDisabled(parameters.readOnly);
    // The public multi-line input of this Dear ImGui version takes no hint; the internal one does.
    auto result = ImGui::InputTextEx(
        ("##" + parameters.name).c_str(),
        parameters.hint.empty() ? nullptr : parameters.hint.c_str(),
        multilineBuffer,
        sizeof(multilineBuffer),
        size,
        static_cast<ImGuiInputTextFlags>(ImGuiInputTextFlags_Multiline) | (parameters.readOnly ? ImGuiInputTextFlags_ReadOnly : ImGuiInputTextFlags_None));
    ImGui::EndDisabled();
    ParameterLine::optionalLabelAndHelp(parameters.name, std::nullopt, parameters.tooltip);
    text = multilineBuffer;
    return result;
}

namespace
{
    // Returns an unscaled width in both cases: the available pixels are scaled back, so that
    // InputFilter and CalcInputFilterWidth can limit and scale the result alike.
    float filterWidth(KivoGuiInputs::InputFilterParameters const& parameters)
    {
        return parameters.width != 0 ? parameters.width : GuiStyleService::get().scaleInverse(ImGui::GetContentRegionAvail().x);
    }
}

bool KivoGuiInputs::InputFilter(InputFilterParameters const& parameters, std::string& text)
{
    auto const& style = ImGui::GetStyle();
    auto const& colors = GuiStyleService::get().colors();
    auto result = false;
    auto width = filterWidth(parameters);
    auto iconSize = ImGui::GetFontSize() * 0.8f;
    auto iconWidth = ImGui::GetFont()->CalcTextSizeA(iconSize, FLT_MAX, 0, FilterIcon).x;
    // Taken once before the field is drawn. All pushes and pops depend on this copy and stay
    // balanced even if the text becomes empty or non-empty during the call; the highlighting
    // follows in the next frame.
    auto active = !text.empty();

    auto numColors = 0;
    auto numStyleVars = 0;
    if (active) {
        ImGui::PushStyleColor(ImGuiCol_FrameBg, colors.highlightFillColor.Value);
        ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, colors.highlightFillColor.Value);
        ImGui::PushStyleColor(ImGuiCol_FrameBgActive, colors.highlightFillColor.Value);
        ImGui::PushStyleColor(ImGuiCol_Border, colors.highlightBorderColor.Value);
        ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, colors.highlightBorderColor.Value);
        ImGui::PushStyleColor(ImGuiCol_Text, colors.strongTextColor.Value);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
        numColors = 6;
        ++numStyleVars;
    }
    // The wider padding moves the text to the right and leaves the strip at the left for the icon,
    // which is painted afterwards.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {style.FramePadding.x + scale(6.0f) + iconWidth, style.FramePadding.y});
    ++numStyleVars;
    // CalcInputFilterWidth repeats this width and has to change along with it: 500 is limited to
    // 400 and gives 372, while 200 gives 172.
    result |= InputTextForString({.hint = parameters.hint, .width = std::min(width, 400.0f) - 28.0f, .textWidth = 0, .bold = active}, text);
    ImGui::PopStyleVar(numStyleVars);
    ImGui::PopStyleColor(numColors);

    // These queries, like IsItemDeactivated below, refer to the last item. Painting on the draw
    // list adds none, but a widget inserted in between would redirect them.
    auto fieldMin = ImGui::GetItemRectMin();
    auto fieldMax = ImGui::GetItemRectMax();
    auto drawList = ImGui::GetWindowDrawList();
    if (active) {
        // Lies one pixel inside the field to keep the border visible, and is painted before the
        // icon, which it would otherwise cover.
        drawList->AddRectFilled(
            {fieldMin.x + 1, fieldMin.y + 1},
            {fieldMin.x + scale(6.0f) + iconWidth, fieldMax.y - 1},
            ImGui::ColorConvertFloat4ToU32(colors.highlightFillColor.Value),
            std::max(0.0f, style.FrameRounding - 1),
            ImDrawFlags_RoundCornersLeft);
    }
    auto fontSize = ImGui::GetFontSize();
    drawList->AddText(
        ImGui::GetFont(),
        iconSize,
        {fieldMin.x + scale(6.0f), fieldMin.y + style.FramePadding.y + (fontSize - iconSize) / 2},
        ImGui::ColorConvertFloat4ToU32(active ? colors.accentColor.Value : colors.mutedTextColor.Value),
        FilterIcon);

    // On Escape, a Dear ImGui text field restores the text from before the edit and loses its
    // focus. Clearing has to come after the field's call, or the restored text would win.
    if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        text.clear();
        result = true;
    }

    ImGui::SameLine();
    if (active) {
        ImGui::PushStyleColor(ImGuiCol_Button, colors.highlightFillColor.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colors.highlightButtonHoveredColor.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, colors.highlightButtonActiveColor.Value);
        ImGui::PushStyleColor(ImGuiCol_Text, colors.accentColor.Value);
    }
    // Asks the text rather than the earlier copy, so the button reacts in the frame in which the
    // first character is typed or the last one is removed.
    ImGui::BeginDisabled(text.empty());
    if (ImGui::Button(ClearIcon)) {
        text.clear();
        result = true;
    }
    ImGui::EndDisabled();
    if (active) {
        ImGui::PopStyleColor(4);
    }
    return result;
}

// Adds up what InputFilter draws: the field, the gap and the clear button with its padding. For a
// width of 300 at scale 1, with padding 4, spacing 8 and an icon 14 wide, this is 8 + 272 + 8 + 14
// = 302. Without a given width the result depends on the cursor's position at the time of the
// call.
float KivoGuiInputs::CalcInputFilterWidth(InputFilterParameters const& parameters)
{
    auto const& style = ImGui::GetStyle();
    return 2 * style.FramePadding.x + scale(std::min(filterWidth(parameters), 400.0f) - 28.0f) + style.ItemSpacing.x + ImGui::CalcTextSize(ClearIcon).x;
}

// Paints text at 0.8 of the font size, centred in a normal line whose top left corner is the
// position: a font size of 20 gives 16, moved down by 2. No item is created, so the caller has to
// reserve the room.
void KivoGuiInputs::DrawSmallText(std::string const& text, ImVec2 const& position, ImVec4 const& color)
{
    auto fontSize = ImGui::GetFontSize();
    ImGui::GetWindowDrawList()->AddText(
        ImGui::GetFont(), fontSize * 0.8f, {position.x, position.y + (fontSize - fontSize * 0.8f) / 2}, ImGui::ColorConvertFloat4ToU32(color), text.c_str());
}
