/*
 * Draws text fields for ints and floats and takes a number only while the whole typed text parses
 * as one. Both edit functions hand editText a judge, which strips the format's decorations and
 * parses the rest as a double; editText then clamps the number to the range, shows any objection
 * and writes the value. The value from before the typing sits in one shared record, keyed by item
 * id and stamped in every frame the field is active, so that Escape can bring it back.
 */
#include "NumberField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <imgui_internal.h>

#include "Gui/Core/GuiStyleService.h"

#include "KivoGui.h"

namespace
{
    // The value of the field that has the keyboard, as it was before the typing began; kept while the field
    // stays active from one frame to the next. Main thread only; one field has the keyboard at a time.
    struct TypingStart
    {
        ImGuiID id = 0;
        int lastActiveFrame = -1;
        double value = 0;  // holds every int and float exactly
    };
    TypingStart typingStart;

    // Whether the field was active in the frame just before this one. With a stamp of 41, frame 42
    // continues the typing; a stamp of 40 means the field was inactive or not drawn in between, so
    // a new start value is due.
    bool isTypingContinued(ImGuiID id)
    {
        return typingStart.id == id && typingStart.lastActiveFrame == ImGui::GetFrameCount() - 1;
    }

    std::string trimmed(std::string const& text)
    {
        auto begin = text.find_first_not_of(" \t");
        // Empty or blank text ends here, because substr throws when its start is npos.
        if (begin == std::string::npos) {
            return {};
        }
        return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    }

    // A field shows its value through the format, "%.1f s" for instance; the " s" is no part of the number.
    std::string withoutDecorations(std::string const& text, std::string const& format)
    {
        // The parts around the conversion are compared without their blanks: for "%.1f s" the
        // suffix is "s", so "2.5 s" and "2.5s" both come down to "2.5". Typing the bare number
        // works as well.
        auto start = ImParseFormatFindStart(format.c_str());
        auto prefix = trimmed(std::string(format.c_str(), start));
        auto suffix = trimmed(std::string(ImParseFormatFindEnd(start)));
        auto result = trimmed(text);
        if (!prefix.empty() && result.starts_with(prefix)) {
            result = trimmed(result.substr(prefix.size()));
        }
        if (!suffix.empty() && result.ends_with(suffix)) {
            result = trimmed(result.substr(0, result.size() - suffix.size()));
        }
        return result;
    }

    std::optional<double> parseNumber(std::string const& text)
    {
        auto begin = text.data();
        auto end = text.data() + text.size();
        // from_chars accepts a leading minus but no plus, so the plus is skipped by hand.
        if (begin != end && *begin == '+') {
            ++begin;
        }
        double result = 0;
        auto [rest, error] = std::from_chars(begin, end, result);
        // from_chars stops at the first character that does not fit: "12x" yields 12 with rest at
        // the x, which is refused here. It also reads "inf" and "nan", hence the finiteness test,
        // and reports an error for numbers beyond the double range such as 1e999.
        if (begin == end || error != std::errc() || rest != end || !std::isfinite(result)) {
            return std::nullopt;
        }
        return result;
    }

    // Runs inside InputText while the field is active. Dear ImGui holds the text being typed in
    // its own state, whereas editText refills its buffer from the value in every frame; the
    // callback hands over what is really in the field.
    int receiveText(ImGuiInputTextCallbackData* data)
    {
        *static_cast<std::string*>(data->UserData) = std::string(data->Buf, data->BufTextLen);
        return 0;
    }

    // Must directly follow the field's InputText, since frame and tooltip are placed by the
    // rectangle of the last item.
    void showRefusal(std::string const& reason)
    {
        auto min = ImGui::GetItemRectMin();
        auto max = ImGui::GetItemRectMax();
        auto warningColor = GuiStyleService::get().colors().warningTextColor;
        ImGui::GetWindowDrawList()->AddRect(min, max, warningColor, ImGui::GetStyle().FrameRounding, ImDrawFlags_None, 2.0f);
        ImGui::SetNextWindowPos({min.x, max.y + ImGui::GetStyle().ItemInnerSpacing.y});
        if (KivoGui::BeginTooltip()) {
            ImGui::PushStyleColor(ImGuiCol_Text, warningColor.Value);
            ImGui::TextUnformatted(reason.c_str());
            ImGui::PopStyleColor();
            ImGui::EndTooltip();
        }
    }

    // Both ends belong to the range.
    template <typename T>
    struct Range
    {
        T min;
        T max;
    };

    // The ends of a range that leave a side open: the extremes a field takes at all.
    constexpr Range<int> OpenIntRange{NumberField::SmallestTypedInt, NumberField::LargestTypedInt};
    // The lower end is -max because numeric_limits<float>::min() is the smallest positive normal
    // number.
    constexpr Range<float> OpenRealRange{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};

    // The argument's value is ignored; its type picks the overload, so that the template below
    // finds the open range for its T.
    Range<int> openRange(int)
    {
        return OpenIntRange;
    }
    Range<float> openRange(float)
    {
        return OpenRealRange;
    }

    // A range open on one side names only its other end: an extreme of 39 digits tells nobody anything.
    template <typename T>
    std::string boundText(Range<T> const& range, T candidate)
    {
        // With min 0 and an open max, -3 gives "Must be at least 0"; with 0 to 10, 12 gives "Must
        // lie between 0 and 10". A range open on both sides also ends in the last line, where a
        // saturated int gets to see both extremes.
        auto open = openRange(candidate);
        if (candidate < range.min && range.max == open.max && range.min != open.min) {
            return "Must be at least " + NumberField::plainText(range.min);
        }
        if (candidate > range.max && range.min == open.min && range.max != open.max) {
            return "Must be at most " + NumberField::plainText(range.max);
        }
        return "Must lie between " + NumberField::plainText(range.min) + " and " + NumberField::plainText(range.max);
    }

    // The field itself: while it has the keyboard, the text typed so far is judged in every frame. A number
    // beyond the range is taken at its nearer end, and the field says so.
    template <typename T, typename Judge>
    bool editText(char const* id, T& value, std::string const& shownText, ImGuiInputTextFlags flags, Judge const& judge, Range<T> const& range)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%s", shownText.c_str());
        std::string typedText = shownText;
        auto edited = ImGui::InputText(
            id, buffer, sizeof(buffer), flags | ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_CallbackAlways, receiveText, &typedText);
        auto itemId = ImGui::GetItemID();
        // This must come before the activity test: in the frame of the Escape the field is already
        // inactive, but its last stamp is still that of the previous frame. The value may have
        // followed the typing meanwhile: typing 12 over 5 sets 1, then 12, and Escape sets 5 again
        // and reports a change.
        if (ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) && isTypingContinued(itemId)) {
            auto before = static_cast<T>(typingStart.value);
            typingStart = {};
            auto changed = before != value;
            value = before;
            return changed;
        }
        // An inactive field writes nothing. Its text is built from the value in each call, so a
        // refused text is gone once the field is left.
        if (!ImGui::IsItemActive()) {
            return false;
        }
        // Runs in the first active frame only, and before the value can be overwritten below;
        // otherwise Escape would restore a typed number.
        if (!isTypingContinued(itemId)) {
            typingStart.id = itemId;
            typingStart.value = static_cast<double>(value);
        }
        typingStart.lastActiveFrame = ImGui::GetFrameCount();

        // The judge works on a copy, so a refused text leaves the value alone.
        auto candidate = value;
        if (auto reason = judge(typedText, candidate)) {
            showRefusal(*reason);
            return false;
        }
        if (candidate < range.min || candidate > range.max) {
            // The message needs the number as typed, so it is built before the clamp. With a range
            // of 0 to 10, typing 25 sets 10 and shows "Must lie between 0 and 10, taken as 10".
            auto bound = boundText(range, candidate);
            candidate = std::clamp(candidate, range.min, range.max);
            showRefusal(bound + ", taken as " + NumberField::plainText(candidate));
        }
        // Without the test for an edit, merely entering a field would change its value: 1.234
        // shown as "1.2" would become 1.2, and a value set beyond the range from elsewhere would
        // jump to its end.
        if (edited && candidate != value) {
            value = candidate;
            return true;
        }
        return false;
    }
}

std::string NumberField::plainText(int value)
{
    return std::to_string(value);
}

std::string NumberField::plainText(float value)
{
    char text[64];  // room for the largest float written out in full
    // Without a precision, to_chars writes the fewest digits that read back as the same float,
    // 0.1f as "0.1". It appends no terminating zero, so the string is built from the two pointers.
    auto end = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::optional<std::string> NumberField::judgeInteger(std::string const& text, std::string const& format, int& value)
{
    auto number = parseNumber(withoutDecorations(text, format));
    if (!number) {
        return "Not a number";
    }
    // Tested on the parsed number, not on the text: "1e3" and "2.0" pass, "2.5" does not.
    if (std::trunc(*number) != *number) {
        return "Not a whole number";
    }
    // The clamp precedes the cast because converting a double outside the int range is undefined.
    // 5e9 becomes 2147483647, one above LargestTypedInt, so editText still finds it out of range.
    value = static_cast<int>(std::clamp(*number, static_cast<double>(std::numeric_limits<int>::min()), static_cast<double>(std::numeric_limits<int>::max())));
    return std::nullopt;
}

std::optional<std::string> NumberField::judgeReal(std::string const& text, std::string const& format, float& value)
{
    auto number = parseNumber(withoutDecorations(text, format));
    if (!number) {
        return "Not a number";
    }
    // 1e39 is a finite double but no float. It is refused before the cast, whose result would be
    // undefined, and unlike in judgeInteger it does not saturate.
    if (std::abs(*number) > std::numeric_limits<float>::max()) {
        return "Too large a number";
    }
    value = static_cast<float>(*number);
    return std::nullopt;
}

bool NumberField::editInteger(char const* id, int& value, int min, int max, char const* format)
{
    auto judge = [format](std::string const& text, int& candidate) { return judgeInteger(text, format, candidate); };
    // The field shows plain digits; the format serves only the judge, which strips its prefix and
    // suffix from the text.
    return editText(id, value, std::to_string(value), ImGuiInputTextFlags_None, judge, Range<int>{min, max});
}

bool NumberField::editReal(char const* id, float& value, char const* format, float step, ImGuiInputTextFlags flags, std::optional<ValueRange> range)
{
    char shown[64];
    std::snprintf(shown, sizeof(shown), format, value);
    auto judge = [format](std::string const& text, float& candidate) { return judgeReal(text, format, candidate); };
    auto textRange = range ? Range<float>{range->min, range->max} : OpenRealRange;
    if (step <= 0) {
        return editText(id, value, shown, flags, judge, textRange);
    }
    auto const& style = ImGui::GetStyle();
    auto buttonSize = ImGui::GetFrameHeight();
    auto changed = false;
    // The group makes field and buttons one item for the caller's layout, and the pushed id keeps
    // the "-" and "+" of several fields apart.
    ImGui::BeginGroup();
    ImGui::PushID(id);
    // Two square buttons and their spacings come off the item width: 200 with a frame height of 20
    // and a spacing of 4 leaves 152. The lower limit of 1 matters because Dear ImGui gives zero
    // and negative widths another meaning.
    ImGui::SetNextItemWidth(std::max(1.0f, ImGui::CalcItemWidth() - 2 * (buttonSize + style.ItemInnerSpacing.x)));
    changed |= editText(id, value, shown, flags, judge, textRange);
    // A step from a value that lies beyond the range, set from elsewhere, lands on the range's end.
    auto stepTo = [&](float stepped) {
        // With a range of 0 to 1, a step of 0.1 from 0.95 lands on 1; a further one leaves 1 and
        // reports no change.
        auto bounded = std::clamp(stepped, textRange.min, textRange.max);
        changed |= bounded != value;
        value = bounded;
    };
    // The read-only flag affects the text field alone, so the buttons are disabled separately.
    ImGui::BeginDisabled((flags & ImGuiInputTextFlags_ReadOnly) != 0);
    // A button held down keeps returning true at Dear ImGui's repeat rate, one step each time.
    ImGui::PushButtonRepeat(true);
    ImGui::SameLine(0, style.ItemInnerSpacing.x);
    if (ImGui::Button("-", {buttonSize, buttonSize})) {
        stepTo(value - step);
    }
    ImGui::SameLine(0, style.ItemInnerSpacing.x);
    if (ImGui::Button("+", {buttonSize, buttonSize})) {
        stepTo(value + step);
    }
    ImGui::PopButtonRepeat();
    ImGui::EndDisabled();
    ImGui::PopID();
    ImGui::EndGroup();
    return changed;
}
