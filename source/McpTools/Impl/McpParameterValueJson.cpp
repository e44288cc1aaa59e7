#include "McpParameterValueJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>

#include "Base/StringHelper.h"
#include "Network/McpArguments.h"

namespace
{
    int constexpr IntInfinity = std::numeric_limits<int>::max();
    float constexpr FloatInfinity = std::numeric_limits<float>::max();
    int constexpr NumColors = 10;

    [[noreturn]] void failValue(ParameterEntry const& entry, std::string const& expected)
    {
        throw std::invalid_argument("The value for '" + entry.name + "' must be " + expected + ".");
    }

    bool isInfinity(boost::json::value const& json)
    {
        if (!json.is_string()) {
            return false;
        }
        return StringHelper::toLowerAscii(std::string(json.get_string())) == "infinity";
    }

    double toNumber(boost::json::value const& json, ParameterEntry const& entry, std::string const& expected)
    {
        if (json.is_int64()) {
            return static_cast<double>(json.get_int64());
        }
        if (json.is_uint64()) {
            return static_cast<double>(json.get_uint64());
        }
        if (json.is_double()) {
            return json.get_double();
        }
        failValue(entry, expected);
    }

    int toInt(boost::json::value const& json, ParameterEntry const& entry, bool infinityAllowed)
    {
        if (infinityAllowed && isInfinity(json)) {
            return IntInfinity;
        }
        std::string expected = infinityAllowed ? "an integer or \"infinity\"" : "an integer";
        auto number = toNumber(json, entry, expected);
        if (number != std::trunc(number) || number < -2147483648.0 || number > 2147483647.0) {
            failValue(entry, expected);
        }
        return static_cast<int>(number);
    }

    FloatColorRGB toColor(boost::json::value const& json, ParameterEntry const& entry)
    {
        auto fail = [&] { failValue(entry, "a color of the form \"#rrggbb\""); };
        if (!json.is_string()) {
            fail();
        }
        auto const& text = json.get_string();
        if (text.size() != 7 || text[0] != '#') {
            fail();
        }
        float channels[3];
        for (int i = 0; i < 3; ++i) {
            auto high = StringHelper::parseHexDigit(text[1 + 2 * i]);
            auto low = StringHelper::parseHexDigit(text[2 + 2 * i]);
            if (high < 0 || low < 0) {
                fail();
            }
            channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return FloatColorRGB{channels[0], channels[1], channels[2]};
    }

    ParameterScalar toScalar(boost::json::value const& json, ParameterEntry const& entry, ParameterScalar const& current)
    {
        auto type = static_cast<ParameterValueType>(entry.spec->valueSpec.index());
        auto infinityAllowed = McpParameterValueJson::isInfinityAllowed(entry);
        switch (type) {
        case ParameterValueType::Bool:
            if (!json.is_bool()) {
                failValue(entry, "true or false");
            }
            return json.get_bool();
        case ParameterValueType::Int:
            return toInt(json, entry, infinityAllowed);
        case ParameterValueType::Float:
            if (infinityAllowed && isInfinity(json)) {
                return FloatInfinity;
            }
            return static_cast<float>(toNumber(json, entry, infinityAllowed ? "a number or \"infinity\"" : "a number"));
        case ParameterValueType::Float2: {
            std::string expected = "an array [x, y]";
            if (!json.is_array() || json.get_array().size() < 2) {
                failValue(entry, expected);
            }
            auto const& array = json.get_array();
            return RealVector2D{static_cast<float>(toNumber(array[0], entry, expected)), static_cast<float>(toNumber(array[1], entry, expected))};
        }
        case ParameterValueType::Char64:
        case ParameterValueType::Alternative:
            if (!json.is_string()) {
                failValue(entry, "a string");
            }
            return std::string(json.get_string());
        case ParameterValueType::ColorPicker:
            return toColor(json, entry);
        case ParameterValueType::ColorTransitionRules: {
            if (!json.is_object()) {
                failValue(entry, "an object with 'target_color' and 'duration'");
            }
            auto const& object = json.get_object();
            auto rule = std::holds_alternative<ColorTransitionRule>(current) ? std::get<ColorTransitionRule>(current) : ColorTransitionRule{};
            if (auto targetColor = McpArguments::getOptionalInt(object, "target_color", 0, NumColors - 1)) {
                rule.targetColor = *targetColor;
            }
            if (auto durationIter = object.find("duration"); durationIter != object.end()) {
                rule.duration = toInt(durationIter->value(), entry, true);
            }
            return rule;
        }
        }
        failValue(entry, "a known value kind");
    }

    void applyJsonToRange(boost::json::value const& json, ParameterEntry const& entry, std::span<ParameterScalar> scalars)
    {
        if (json.is_array()) {
            auto const& array = json.get_array();
            if (array.size() != scalars.size()) {
                throw std::invalid_argument(
                    "The value for '" + entry.name + "' must be a single value or an array with " + std::to_string(scalars.size()) + " entries.");
            }
            for (size_t i = 0; i < scalars.size(); ++i) {
                scalars[i] = toScalar(array[i], entry, scalars[i]);
            }
            return;
        }
        for (auto& scalar : scalars) {
            scalar = toScalar(json, entry, scalar);
        }
    }
}

bool McpParameterValueJson::isInfinityAllowed(ParameterEntry const& entry)
{
    if (auto intSpec = std::get_if<IntSpec>(&entry.spec->valueSpec)) {
        return intSpec->infinity;
    }
    if (auto floatSpec = std::get_if<FloatSpec>(&entry.spec->valueSpec)) {
        return floatSpec->infinity;
    }
    return false;
}

double McpParameterValueJson::roundToSixDigits(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.6g", static_cast<double>(value));
    return std::strtod(buffer, nullptr);
}

boost::json::value McpParameterValueJson::scalarToJson(ParameterScalar const& scalar, bool infinityAllowed)
{
    return std::visit(
        [&](auto const& value) -> boost::json::value {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) {
                return value;
            } else if constexpr (std::is_same_v<T, int>) {
                if (infinityAllowed && value == IntInfinity) {
                    return "infinity";
                }
                return value;
            } else if constexpr (std::is_same_v<T, float>) {
                if (infinityAllowed && value >= FloatInfinity) {
                    return "infinity";
                }
                return roundToSixDigits(value);
            } else if constexpr (std::is_same_v<T, RealVector2D>) {
                return boost::json::array{roundToSixDigits(value.x), roundToSixDigits(value.y)};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return boost::json::string(value);
            } else if constexpr (std::is_same_v<T, FloatColorRGB>) {
                return boost::json::string(StringHelper::formatColor(value));
            } else {
                boost::json::object rule;
                rule["target_color"] = value.targetColor;
                if (value.duration == IntInfinity) {
                    rule["duration"] = "infinity";
                } else {
                    rule["duration"] = value.duration;
                }
                return rule;
            }
        },
        scalar);
}

boost::json::value McpParameterValueJson::valueToJson(ParameterValue const& value, bool infinityAllowed)
{
    if (value.colorDependence == ColorDependence::None) {
        return scalarToJson(value.values.at(0), infinityAllowed);
    }
    boost::json::array result;
    if (value.colorDependence == ColorDependence::Vector) {
        for (auto const& scalar : value.values) {
            result.emplace_back(scalarToJson(scalar, infinityAllowed));
        }
        return result;
    }
    for (int row = 0; row < NumColors; ++row) {
        boost::json::array rowValues;
        for (int column = 0; column < NumColors; ++column) {
            rowValues.emplace_back(scalarToJson(value.values.at(row * NumColors + column), infinityAllowed));
        }
        result.emplace_back(std::move(rowValues));
    }
    return result;
}

void McpParameterValueJson::applyJson(
    boost::json::value const& json,
    ParameterEntry const& entry,
    std::optional<int> const& color,
    std::optional<int> const& targetColor,
    ParameterValue& value)
{
    std::span<ParameterScalar> all(value.values);
    switch (value.colorDependence) {
    case ColorDependence::None:
        all[0] = toScalar(json, entry, all[0]);
        return;
    case ColorDependence::Vector:
        if (color) {
            all[*color] = toScalar(json, entry, all[*color]);
        } else {
            applyJsonToRange(json, entry, all);
        }
        return;
    case ColorDependence::Matrix:
        if (color && targetColor) {
            auto index = *color * NumColors + *targetColor;
            all[index] = toScalar(json, entry, all[index]);
        } else if (color) {
            applyJsonToRange(json, entry, all.subspan(*color * NumColors, NumColors));
        } else if (json.is_array()) {
            auto const& rows = json.get_array();
            if (rows.size() != NumColors) {
                throw std::invalid_argument(
                    "The value for '" + entry.name + "' must be a single value or an array with " + std::to_string(NumColors) + " rows.");
            }
            for (int row = 0; row < NumColors; ++row) {
                applyJsonToRange(rows[row], entry, all.subspan(row * NumColors, NumColors));
            }
        } else {
            applyJsonToRange(json, entry, all);
        }
        return;
    }
}

bool McpParameterValueJson::scalarsDiffer(ParameterScalar const& left, ParameterScalar const& right)
{
    if (left.index() != right.index()) {
        return true;
    }
    if (auto leftFloat = std::get_if<float>(&left)) {
        return !(*leftFloat == std::get<float>(right));
    }
    return !(left == right);
}
