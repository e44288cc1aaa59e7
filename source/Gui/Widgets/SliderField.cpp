#include "SliderField.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <imgui_internal.h>

#include "NumberField.h"

namespace
{
    // A slider's text without a conversion is the text itself; none of it is then a prefix of the number.
    char const* numberFormat(char const* text)
    {
        return std::strchr(text, '%') ? text : "";
    }

    // In the frame of the Ctrl+click, as Dear ImGui turns a slider into its own field: the field takes the
    // slider's place and id, starting with the plain number (the slider may show "300,000" or "Infinity").
    // From the next frame on the NumberField, under the same id, goes on with the field's text.
    void startTyping(ImGuiID id, char const* label, std::string const& text)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%s", text.c_str());
        ImRect frame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        ImGui::ClearActiveID();
        ImGui::TempInputText(frame, id, label, buffer, sizeof(buffer), ImGuiInputTextFlags_AutoSelectAll);
    }

    template <typename T, typename Slider, typename Field>
    bool edit(char const* label, T& value, char const* text, Slider const& slider, Field const& field)
    {
        auto id = ImGui::GetID(label);
        if (ImGui::TempInputIsActive(id)) {
            return field(numberFormat(text));
        }
        // The slider moves its copy to where the Ctrl+click went; the typed value replaces that.
        auto slid = value;
        auto changed = slider(slid);
        if (ImGui::IsItemActivated() && ImGui::GetIO().KeyCtrl && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            startTyping(id, label, NumberField::plainText(value));
            return false;
        }
        if (changed) {
            value = slid;
        }
        return changed;
    }
}

bool SliderField::editInteger(char const* label, int& value, int min, int max, char const* text, ImGuiSliderFlags flags)
{
    return edit(
        label,
        value,
        text,
        [&](int& slid) { return ImGui::SliderInt(label, &slid, min, max, text, flags | ImGuiSliderFlags_NoInput); },
        [&](char const* format) { return NumberField::editIntegerInRange(label, value, min, max, format); });
}

bool SliderField::editReal(char const* label, float& value, float min, float max, char const* text, ImGuiSliderFlags flags)
{
    return edit(
        label,
        value,
        text,
        [&](float& slid) { return ImGui::SliderFloat(label, &slid, min, max, text, flags | ImGuiSliderFlags_NoInput); },
        [&](char const* format) {
            return NumberField::editReal(label, value, format, 0, ImGuiInputTextFlags_None, ValueRange{min, max});
        });
}
