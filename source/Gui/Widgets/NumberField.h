#pragma once

#include <optional>
#include <string>

#include <imgui.h>

#include "Data/Description/ValueBounds.h"

// The text field under every number input: it keeps what was typed and takes a number only when the whole
// text spells one (blanks and the format's own prefix and suffix aside). Any other text stays as typed,
// framed in the warning colour with the reason below the field, and leaves the value as it was; leaving the
// field then shows the value again. Width: the next item width.
namespace NumberField
{
    // The reason why a text is not taken; none for a number. A whole number may be written with an exponent
    // (1e3); one beyond the int range saturates, so that the caller's range check can name the range.
    std::optional<std::string> judgeInteger(std::string const& text, std::string const& format, int& value);
    std::optional<std::string> judgeReal(std::string const& text, std::string const& format, float& value);

    // The shortest text without an exponent that reads back as the value.
    std::string plainText(int value);
    std::string plainText(float value);

    // True when the value changed in this frame.
    bool editInteger(char const* id, int& value, ImGuiInputTextFlags flags = ImGuiInputTextFlags_None);
    // step > 0 adds Dear ImGui's minus and plus buttons. With a range, as a slider or a value of the world has: a
    // number beyond it is taken at the nearer end, and the field says so while it is typed into.
    bool editReal(
        char const* id,
        float& value,
        char const* format,
        float step = 0,
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_None,
        std::optional<ValueRange> range = std::nullopt);
    bool editIntegerInRange(char const* id, int& value, int min, int max, char const* format);
}
