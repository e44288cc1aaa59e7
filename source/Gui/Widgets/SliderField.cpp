#include "SliderField.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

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

    // The typed text, judged against the slider's range.
    bool editTyped(char const* label, int& value, int min, int max, char const* format)
    {
        return NumberField::editInteger(label, value, min, max, format);
    }
    bool editTyped(char const* label, float& value, float min, float max, char const* format)
    {
        return NumberField::editReal(label, value, format, 0, ImGuiInputTextFlags_None, ValueRange{min, max});
    }

    template <typename T>
    bool edit(char const* label, T& value, T min, T max, char const* text, ImGuiSliderFlags flags)
    {
        auto id = ImGui::GetID(label);
        if (ImGui::TempInputIsActive(id)) {
            return editTyped(label, value, min, max, numberFormat(text));
        }
        // The slider moves its copy to where the Ctrl+click went; the typed value replaces that.
        auto slid = value;
        auto dataType = std::is_same_v<T, int> ? ImGuiDataType_S32 : ImGuiDataType_Float;
        auto changed = ImGui::SliderScalar(label, dataType, &slid, &min, &max, text, flags | ImGuiSliderFlags_NoInput);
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
    return edit(label, value, min, max, text, flags);
}

bool SliderField::editReal(char const* label, float& value, float min, float max, char const* text, ImGuiSliderFlags flags)
{
    return edit(label, value, min, max, text, flags);
}
