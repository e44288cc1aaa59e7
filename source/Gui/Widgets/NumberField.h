#pragma once

#include <limits>
#include <optional>
#include <string>

#include <imgui.h>

#include "Data/Description/ValueBounds.h"

// The text field under every number input: it keeps what was typed and takes a number only when the whole
// text spells one (blanks and the format's own prefix and suffix aside). Any other text stays as typed,
// framed in the warning colour with the reason below the field, and leaves the value as it was; leaving the
// field then shows the value again. Escape gives the field back the value it held before the typing began.
// Width: the next item width.
namespace NumberField
{
    // Whole numbers typed into a field without a narrower range lie here. Typed numbers saturate at the int
    // range, just beyond this one, so that the field names it; the largest int is the infinite value of the
    // integer inputs, which only their infinity toggle sets.
    constexpr int SmallestTypedInt = std::numeric_limits<int>::min() + 1;
    constexpr int LargestTypedInt = std::numeric_limits<int>::max() - 1;

    // The reason why a text is not taken; none for a number. A whole number may be written with an exponent
    // (1e3); one beyond the int range saturates, so that the range check can name the range.
    std::optional<std::string> judgeInteger(std::string const& text, std::string const& format, int& value);
    std::optional<std::string> judgeReal(std::string const& text, std::string const& format, float& value);

    // The shortest text without an exponent that reads back as the value.
    std::string plainText(int value);
    std::string plainText(float value);

    // True when the value changed in this frame. A number beyond the range is taken at the nearer end, and the
    // field says so while it is typed into.
    bool editInteger(char const* id, int& value, int min = SmallestTypedInt, int max = LargestTypedInt, char const* format = "%d");
    // step > 0 adds minus and plus buttons, which stop at the range's ends. The range is that of a slider or
    // of a value of the world; without one, any finite float.
    bool editReal(
        char const* id,
        float& value,
        char const* format,
        float step = 0,
        ImGuiInputTextFlags flags = ImGuiInputTextFlags_None,
        std::optional<ValueRange> range = std::nullopt);
}
