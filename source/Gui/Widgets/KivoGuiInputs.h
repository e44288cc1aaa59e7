#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <imgui.h>

#include "Data/Description/ValueBounds.h"

// Numeric and text inputs of the widget layer: numbers with step buttons and an "infinite" state, optional
// numbers, pairs, texts over a caller's buffer or a string, multi-line texts and the search field.
class KivoGuiInputs
{
public:
    struct InputIntParameters
    {
        std::string name{};
        float textWidth = 100;
        std::optional<int> defaultValue{};
        bool infinity = false;  // the infinite value is stored as 2147483647
        std::optional<std::string> tooltip{};
        std::optional<int> disabledValue{};
        bool disabled = false;
        std::optional<std::string> note{};
        // A number typed or stepped beyond it is taken at its nearer end; it never reaches the infinite value.
        std::optional<std::pair<int, int>> range{};
    };
    // True when the value or the enable flag changed.
    static bool InputInt(InputIntParameters const& parameters, int& value, bool* enabled = nullptr);
    static bool InputOptionalInt(InputIntParameters const& parameters, std::optional<int>& value);

    struct InputFloatParameters
    {
        std::string name{};
        std::string id{};
        float step = 0;  // 0: no step buttons
        std::string format = "%.3f";
        float textWidth = 100;
        std::optional<float> defaultValue{};
        std::optional<std::string> tooltip{};
        bool disabled = false;
        std::optional<std::string> note{};
        std::optional<ValueRange> range{};  // for a value of the world: a typed number beyond it is taken at its end
    };
    static bool InputFloat(InputFloatParameters const& parameters, float& value);
    // Only an edit of the number is reported; ticking the checkbox is not.
    static bool InputOptionalFloat(InputFloatParameters const& parameters, std::optional<float>& value);

    struct InputFloat2Parameters
    {
        std::string name{};
        std::string format = "%.3f";
        float textWidth = 100;
        std::optional<float> defaultValueX{};
        std::optional<float> defaultValueY{};
        std::optional<std::string> tooltip{};
        bool disabled = false;
        std::optional<ValueRange> componentRange{};
    };
    static void InputFloat2(InputFloat2Parameters const& parameters, float& x, float& y);

    struct InputTextParameters
    {
        std::string name{};
        std::string hint{};
        float width = 0;
        float textWidth = 100;
        bool monospace = false;
        bool bold = false;
        bool readOnly = false;
        bool password = false;
        bool folderButton = false;
        std::optional<std::function<std::string()>> randomNameGenerator{};
        std::optional<std::string> defaultValue{};
        std::optional<std::string> highlightText{};
        std::optional<std::string> tooltip{};
    };
    static bool InputText(InputTextParameters const& parameters, char* buffer, int bufferSize);
    // Strings longer than 1023 bytes are cut.
    static bool InputTextForString(InputTextParameters const& parameters, std::string& text);

    struct InputTextMultilineParameters
    {
        std::string name{};
        std::string hint{};
        float textWidth = 100;
        float height = 0;  // 0: the available height
        bool readOnly = false;
        std::optional<std::string> tooltip{};
    };
    // Texts longer than 16383 bytes are cut.
    static bool InputTextMultiline(InputTextMultilineParameters const& parameters, std::string& text);

    struct InputFilterParameters
    {
        float width = 0;
        std::string hint{};
    };
    static bool InputFilter(InputFilterParameters const& parameters, std::string& text);
    static float CalcInputFilterWidth(InputFilterParameters const& parameters);
    static void DrawSmallText(std::string const& text, ImVec2 const& position, ImVec4 const& color);
};
