/*
 * Converts parameter values between their stored scalars and JSON, in both directions. For
 * writing, valueToJson shapes the result by color dependence and passes each scalar to
 * scalarToJson. For reading, applyJson selects the addressed scalars, and a ScalarReader checks
 * each against the entry's spec, moves numbers into the published bounds and remembers which
 * positions it moved. Scalars are overwritten in place as they are read, so after an exception in
 * the middle of an array the value holds new scalars before the failing one and old ones after it.
 */
#include "McpParameterValueJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <stdexcept>

#include "Base/DecimalBounds.h"
#include "Base/StringHelper.h"
#include "Network/McpArguments.h"

namespace
{
    // Infinity is stored as the largest int; the text "infinity" is read into this number and
    // written back from it.
    int constexpr IntInfinity = std::numeric_limits<int>::max();
    // The largest finite float, not the IEEE infinity, which is why scalarToJson compares with >=.
    float constexpr FloatInfinity = std::numeric_limits<float>::max();
    int constexpr NumColors = 10;
    size_t constexpr MaxTextBytes = sizeof(Char64) - 1;

    // Because it never returns, callers such as toNumber can end with it and need no return value.
    // The expected text has to fit between "must be" and the full stop.
    [[noreturn]] void failValue(ParameterEntry const& entry, std::string const& expected)
    {
        throw std::invalid_argument("The value for '" + entry.name + "' must be " + expected + ".");
    }

    // Ignores ASCII case. Anything but a string yields false, so the caller goes on to its number
    // check and that check words the error.
    bool isInfinity(boost::json::value const& json)
    {
        if (!json.is_string()) {
            return false;
        }
        return StringHelper::toLowerAscii(std::string(json.get_string())) == "infinity";
    }

    // Boost.JSON keeps a parsed integer as int64, or as uint64 when it is too large for that, and
    // other numbers as double, so all three kinds are tried. A number written as text, such as
    // "5", is refused.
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

    // Judges the value and not its notation: 5.0 and 1e3 pass, 2.5 fails. The finite check is
    // needed because truncating an infinity gives the same infinity, which would otherwise count
    // as whole.
    double toWholeNumber(boost::json::value const& json, ParameterEntry const& entry, std::string const& expected)
    {
        auto number = toNumber(json, entry, expected);
        if (!std::isfinite(number) || number != std::trunc(number)) {
            failValue(entry, expected);
        }
        return number;
    }

    int toDuration(boost::json::value const& json, ParameterEntry const& entry)
    {
        if (isInfinity(json)) {
            return IntInfinity;
        }
        std::string expected = "an integer or \"infinity\"";
        auto number = toWholeNumber(json, entry, expected);
        // Checked before the cast, since converting a double outside int's range is undefined
        // behavior. Such a duration is refused, not moved to a bound.
        if (number < -2147483648.0 || number > 2147483647.0) {
            failValue(entry, expected);
        }
        return static_cast<int>(number);
    }

    // Each pair of hex digits becomes a channel from 0 to 1: "#ff8000" gives 255/255 = 1, 128/255
    // = about 0.502 and 0.
    FloatColorRGB toColor(boost::json::value const& json, ParameterEntry const& entry)
    {
        auto fail = [&] { failValue(entry, "a color of the form \"#rrggbb\""); };
        if (!json.is_string()) {
            fail();
        }
        // Reached only with a string, because fail ends in an exception.
        auto const& text = json.get_string();
        if (text.size() != 7 || text[0] != '#') {
            fail();
        }
        float channels[3];
        for (int i = 0; i < 3; ++i) {
            // The pairs start after the '#': for i = 1 the digits are at positions 3 and 4. A
            // negative result marks a character that is no hex digit.
            auto high = StringHelper::parseHexDigit(text[1 + 2 * i]);
            auto low = StringHelper::parseHexDigit(text[2 + 2 * i]);
            if (high < 0 || low < 0) {
                fail();
            }
            channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return FloatColorRGB{channels[0], channels[1], channels[2]};
    }

    // Reads the scalars of one entry and keeps which of them it moved into their bounds.
    class ScalarReader
    {
    public:
        // Keeps a reference to the entry, which must outlive the reader; the world size is copied.
        ScalarReader(ParameterEntry const& entry, IntVector2D const& worldSize)
            : _entry(entry)
            , _worldSize(worldSize)
            , _infinityAllowed(McpParameterValueJson::isInfinityAllowed(entry))
        {}

        // The index is the scalar's flat position in the value and serves only to record
        // corrections. The current scalar matters only for color transition rules, which may be
        // given in part.
        ParameterScalar read(boost::json::value const& json, ParameterScalar const& current, int index)
        {
            auto const& valueSpec = _entry.spec->valueSpec;
            // The cast relies on the spec variant listing its alternatives in the same order as
            // ParameterValueType; reordering one without the other would read values by the wrong
            // spec.
            switch (static_cast<ParameterValueType>(valueSpec.index())) {
            case ParameterValueType::Bool:
                if (!json.is_bool()) {
                    failValue(_entry, "true or false");
                }
                return json.get_bool();
            case ParameterValueType::Int:
                return readInt(json, std::get<IntSpec>(valueSpec), index);
            case ParameterValueType::Float:
                return readFloat(json, std::get<FloatSpec>(valueSpec), index);
            case ParameterValueType::Float2:
                return readPoint(json, std::get<Float2Spec>(valueSpec), index);
            case ParameterValueType::Char64:
                return readText(json);
            case ParameterValueType::Alternative:
                if (!json.is_string()) {
                    failValue(_entry, "a string");
                }
                // Only the kind is checked here; the text is passed on as it stands.
                return std::string(json.get_string());
            case ParameterValueType::ColorPicker:
                return toColor(json, _entry);
            case ParameterValueType::ColorTransitionRules:
                return readColorTransitionRule(json, current);
            }
            failValue(_entry, "a known value kind");
        }

        std::vector<int> const& getCorrectedIndices() const { return _correctedIndices; }

    private:
        int readInt(boost::json::value const& json, IntSpec const& spec, int index)
        {
            // Returns before the bounds are applied, so "infinity" may exceed the spec's maximum
            // and is not recorded as corrected.
            if (_infinityAllowed && isInfinity(json)) {
                return IntInfinity;
            }
            auto number = toWholeNumber(json, _entry, _infinityAllowed ? "an integer or \"infinity\"" : "an integer");
            // Narrowing comes last: with a maximum of 100, an input of 3000000000 becomes 100
            // while still a double and only then an int.
            return static_cast<int>(intoBounds(number, spec.min, spec.max, index));
        }

        float readFloat(boost::json::value const& json, FloatSpec const& spec, int index)
        {
            if (_infinityAllowed && isInfinity(json)) {
                return FloatInfinity;
            }
            auto number = toNumber(json, _entry, _infinityAllowed ? "a number or \"infinity\"" : "a number");
            // A bound may stand for the world size, so both are resolved to numbers first. The
            // comparison is made in double, before rounding to float could move the number across
            // a bound.
            return static_cast<float>(intoBounds(number, resolveBound(spec.min, _worldSize), resolveBound(spec.max, _worldSize), index));
        }

        RealVector2D readPoint(boost::json::value const& json, Float2Spec const& spec, int index)
        {
            std::string expected = "an array [x, y]";
            if (!json.is_array() || json.get_array().size() != 2) {
                failValue(_entry, expected);
            }
            auto const& array = json.get_array();
            auto const lower = resolveBound(spec.min, _worldSize);
            auto const upper = resolveBound(spec.max, _worldSize);
            // Both coordinates carry the same index, so a point with x and y out of bounds is
            // recorded once. The bounds are taken per axis, as the world need not be square.
            auto x = intoBounds(toNumber(array[0], _entry, expected), lower.x, upper.x, index);
            auto y = intoBounds(toNumber(array[1], _entry, expected), lower.y, upper.y, index);
            return RealVector2D{static_cast<float>(x), static_cast<float>(y)};
        }

        // The storage holds 63 bytes and ends at a NUL: a longer text would be cut, perhaps inside a character.
        std::string readText(boost::json::value const& json)
        {
            auto const expected = "a string of at most " + std::to_string(MaxTextBytes) + " bytes without a NUL character";
            if (!json.is_string()) {
                failValue(_entry, expected);
            }
            auto const& text = json.get_string();
            if (text.size() > MaxTextBytes || text.find('\0') != boost::json::string::npos) {
                failValue(_entry, expected);
            }
            return std::string(text);
        }

        // Members left out keep their current value: {"duration": 50} changes the duration and
        // leaves the target color. The duration does not pass through intoBounds and so is never
        // recorded as corrected.
        ParameterScalar readColorTransitionRule(boost::json::value const& json, ParameterScalar const& current)
        {
            if (!json.is_object()) {
                failValue(_entry, "an object with 'target_color' and 'duration'");
            }
            auto const& object = json.get_object();
            // A scalar that holds another kind cannot supply the missing members, so a default
            // rule does.
            auto rule = std::holds_alternative<ColorTransitionRule>(current) ? std::get<ColorTransitionRule>(current) : ColorTransitionRule{};
            if (auto targetColor = McpArguments::getOptionalInt(object, "target_color", 0, NumColors - 1)) {
                rule.targetColor = *targetColor;
            }
            if (auto durationIter = object.find("duration"); durationIter != object.end()) {
                rule.duration = toDuration(durationIter->value(), _entry);
            }
            return rule;
        }

        // Records an index at most once, in the order in which corrections occur.
        double intoBounds(double number, double minimum, double maximum, int index)
        {
            if (isWithinPublishedBounds(number, minimum, maximum)) {
                return number;
            }
            if (std::find(_correctedIndices.begin(), _correctedIndices.end(), index) == _correctedIndices.end()) {
                _correctedIndices.emplace_back(index);
            }
            return clampToPublishedBounds(number, minimum, maximum);
        }

        ParameterEntry const& _entry;
        IntVector2D _worldSize;
        bool _infinityAllowed = false;
        std::vector<int> _correctedIndices;
    };

    // A single value is read anew for each scalar of the range, so one out-of-bounds number for
    // ten colors records ten indices, and a partial transition rule is merged into each color's
    // own rule. firstIndex turns positions in the range into positions in the whole value.
    void applyJsonToRange(boost::json::value const& json, ParameterEntry const& entry, ScalarReader& reader, std::span<ParameterScalar> scalars, int firstIndex)
    {
        if (json.is_array()) {
            auto const& array = json.get_array();
            // Compared before the loop, so an array of the wrong length changes nothing in this
            // range.
            if (array.size() != scalars.size()) {
                throw std::invalid_argument(
                    "The value for '" + entry.name + "' must be a single value or an array with " + std::to_string(scalars.size()) + " entries.");
            }
            for (size_t i = 0; i < scalars.size(); ++i) {
                scalars[i] = reader.read(array[i], scalars[i], firstIndex + static_cast<int>(i));
            }
            return;
        }
        for (size_t i = 0; i < scalars.size(); ++i) {
            scalars[i] = reader.read(json, scalars[i], firstIndex + static_cast<int>(i));
        }
    }
}

// Covers plain int and float parameters only. Color transition rules accept "infinity" for their
// duration whatever this returns.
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

// Widening 0.1f to double gives 0.10000000149..., which would appear in the JSON; printing six
// significant digits and parsing them back gives 0.1. Larger numbers lose digits too: 1234567
// becomes 1234570.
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
                // Where infinity is not allowed, the same float is written as a plain number.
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
                // Remaining case: a color transition rule. Its duration is written as "infinity"
                // regardless of infinityAllowed, matching toDuration.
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

// Gives a bare scalar without color dependence, a flat array for a vector and an array of ten rows
// for a matrix; applyJson accepts the same shapes when no color is given.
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
            // The matrix is stored row by row, the row being the color and the column the target
            // color: color 2 with target color 5 is at 25.
            rowValues.emplace_back(scalarToJson(value.values.at(row * NumColors + column), infinityAllowed));
        }
        result.emplace_back(std::move(rowValues));
    }
    return result;
}

// The colors are used as indices unchecked, so callers must pass 0 to 9, and the value must
// already hold as many scalars as its color dependence calls for. A target color has an effect
// only on a matrix and only together with a color.
std::vector<int> McpParameterValueJson::applyJson(
    boost::json::value const& json,
    ParameterEntry const& entry,
    std::optional<int> const& color,
    std::optional<int> const& targetColor,
    IntVector2D const& worldSize,
    ParameterValue& value)
{
    ScalarReader reader(entry, worldSize);
    // A view, not a copy: assignments through it change the caller's value.
    std::span<ParameterScalar> all(value.values);
    switch (value.colorDependence) {
    case ColorDependence::None:
        all[0] = reader.read(json, all[0], 0);
        break;
    case ColorDependence::Vector:
        if (color) {
            all[*color] = reader.read(json, all[*color], *color);
        } else {
            applyJsonToRange(json, entry, reader, all, 0);
        }
        break;
    case ColorDependence::Matrix:
        if (color && targetColor) {
            auto index = *color * NumColors + *targetColor;
            all[index] = reader.read(json, all[index], index);
        } else if (color) {
            // One row: color 3 covers the scalars 30 to 39, and corrections are recorded with
            // those numbers.
            applyJsonToRange(json, entry, reader, all.subspan(*color * NumColors, NumColors), *color * NumColors);
        } else if (json.is_array()) {
            auto const& rows = json.get_array();
            if (rows.size() != NumColors) {
                throw std::invalid_argument(
                    "The value for '" + entry.name + "' must be a single value or an array with " + std::to_string(NumColors) + " rows.");
            }
            for (int row = 0; row < NumColors; ++row) {
                // Each row may itself be a single value, which then fills its ten columns.
                applyJsonToRange(rows[row], entry, reader, all.subspan(row * NumColors, NumColors), row * NumColors);
            }
        } else {
            applyJsonToRange(json, entry, reader, all, 0);
        }
        break;
    }
    return reader.getCorrectedIndices();
}

// The kinds are compared first, since std::get<float> would throw on a scalar of another kind.
// Floats are compared exactly, without a tolerance.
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
