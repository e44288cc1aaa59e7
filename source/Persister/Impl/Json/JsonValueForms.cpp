/*
 * Converts single values and arrays between C++ types and JSON: toJsonValue builds a JSON value,
 * fromJsonValue checks one and stores it in the member. The readers share helpers for the type and
 * range checks, which refuse bad input through throwJsonInputError with the path of the value or
 * array element. A field bound, where a reader takes one, shapes the error text of integers and
 * the rounding of floats, but values beyond it still pass. A refused single number, boolean or
 * string leaves the member as it was, while vectors are emptied before their elements are read.
 */
#include "Persister/Impl/Json/JsonValueForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "Base/DecimalBounds.h"
#include "Persister/Impl/Json/JsonPaths.h"

namespace
{
    // The JSON integer kinds, and doubles without fraction below 1e15; unsigned values of 2^63 or more are
    // refused since no integer form needs them.
    std::optional<int64_t> readWholeNumber(boost::json::value const& value)
    {
        if (value.is_int64()) {
            return value.get_int64();
        }
        if (value.is_uint64()) {
            auto unsignedValue = value.get_uint64();
            // Checked before the cast, which would otherwise turn 2^63 into a negative number.
            if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<int64_t>(unsignedValue);
        }
        if (value.is_double()) {
            auto number = value.get_double();
            // 5.0 passes as 5, while 5.5 is refused. A NaN fails the first test because it differs
            // from itself, and infinities fail the second, so the cast below only sees numbers
            // that int64_t can hold.
            if (number != std::trunc(number) || !(std::abs(number) < 1e15)) {
                return std::nullopt;
            }
            return static_cast<int64_t>(number);
        }
        return std::nullopt;
    }

    // A value that the type cannot hold is refused naming the bound: the field's declared one within the
    // type's range, or the type's range for a field read without one.
    template <typename Integer>
    Integer readInteger(boost::json::value const& value, std::string const& path, FieldBound const& bound = FieldBounds::Unrestricted)
    {
        // Holding the type's limits as int64_t keeps the comparisons below signed. Integer must
        // therefore be a type whose whole range fits into int64_t, which rules out uint64_t.
        constexpr int64_t typeMin = std::numeric_limits<Integer>::min();
        constexpr int64_t typeMax = std::numeric_limits<Integer>::max();
        auto number = readWholeNumber(value);
        // Only the type's range decides: with a bound of 0 to 10, a uint8_t field still accepts
        // 200 and refuses 256.
        if (!number || *number < typeMin || *number > typeMax) {
            // The ends are rounded inward so that the message names integers within the bound. For
            // a uint8_t with a bound of 0.5 to 300.5 it says 1 to 255, the upper end falling back
            // to the type's range.
            auto min = bound.min > static_cast<double>(typeMin) ? static_cast<int64_t>(std::ceil(bound.min)) : typeMin;
            auto max = bound.max < static_cast<double>(typeMax) ? static_cast<int64_t>(std::floor(bound.max)) : typeMax;
            throwJsonInputError(path, "must be an integer between " + std::to_string(min) + " and " + std::to_string(max));
        }
        return static_cast<Integer>(*number);
    }

    // Takes all three JSON number kinds, since 1 and 1.0 are parsed into different ones. Integers
    // beyond 2^53 may be rounded by the conversion to double.
    double readDouble(boost::json::value const& value, std::string const& path)
    {
        if (value.is_double()) {
            return value.get_double();
        }
        if (value.is_int64()) {
            return static_cast<double>(value.get_int64());
        }
        if (value.is_uint64()) {
            return static_cast<double>(value.get_uint64());
        }
        throwJsonInputError(path, "must be a number");
    }

    // The float nearest to a bound from outside it: the float of the bound itself lies on the bound or
    // within it, or already outside.
    float floatBelow(double bound)
    {
        auto const nearest = static_cast<float>(bound);
        // The float nearest to 0.1 lies slightly above it, so for that bound the result is one
        // float further down.
        return static_cast<double>(nearest) < bound ? nearest : std::nextafter(nearest, -std::numeric_limits<float>::infinity());
    }

    float floatAbove(double bound)
    {
        auto const nearest = static_cast<float>(bound);
        // A float holds 16777216 exactly, so for that bound the result is the next float,
        // 16777218.
        return static_cast<double>(nearest) > bound ? nearest : std::nextafter(nearest, std::numeric_limits<float>::infinity());
    }

    float readBoundedFloat(boost::json::value const& value, std::string const& path, FieldBound const& bound)
    {
        auto const number = readDouble(value, path);
        auto const rounded = static_cast<float>(number);
        // The number is judged as a double, before rounding can hide that it is beyond the bound.
        // Plain rounding is kept for numbers within the bound and for those whose float is outside
        // it anyway. What remains are numbers beyond the bound whose float would look valid, such
        // as 16777217 for a maximum of 16777216, which ends up as 16777218.
        if (isWithinPublishedBounds(number, bound.min, bound.max) || !bound.contains(rounded)) {
            return rounded;
        }
        // The number is outside the bound at this point, so if it is not below the minimum it is
        // above the maximum.
        return number < toPublishedBound(bound.min) ? floatBelow(bound.min) : floatAbove(bound.max);
    }

    // The returned reference points into value and must not outlive it.
    boost::json::array const& getArray(boost::json::value const& value, std::string const& path)
    {
        if (!value.is_array()) {
            throwJsonInputError(path, "must be an array");
        }
        return value.get_array();
    }

    template <typename Element>
    boost::json::value toJsonArray(std::vector<Element> const& values)
    {
        boost::json::array result;
        result.reserve(values.size());
        for (auto const& element : values) {
            // The element type selects the overload, so an array entry has the same form as a
            // single value of that type.
            result.push_back(cereal::toJsonValue(element));
        }
        return result;
    }

    template <typename Element>
    void fromJsonArray(boost::json::value const& value, std::vector<Element>& member, std::string const& path)
    {
        // The type check comes before the clear, so a value that is no array leaves the member
        // untouched. A bad element, in contrast, leaves the elements read before it.
        auto const& array = getArray(value, path);
        member.clear();
        for (size_t index = 0; index < array.size(); ++index) {
            Element element{};
            cereal::fromJsonValue(array[index], element, getJsonElementPath(path, index));
            member.push_back(element);
        }
    }

    NeuralNetWeight toNeuralNetWeight(float value)
    {
        auto scaled = static_cast<double>(value) * 32.0;
        // The cast below cuts off the fraction, so adding half a step away from zero first makes
        // it round to the nearest. 0.1 gives 3.2, then 3.7 and raw 3, which is 0.09375; -0.1 gives
        // raw -3 in the same way.
        scaled += scaled >= 0 ? 0.5 : -0.5;
        // Written so that a NaN ends at the lower bound instead of reaching the cast.
        scaled = scaled <= 127.0 ? std::max(scaled, -128.0) : 127.0;
        // The cast needs the clamp above, since a value outside -128 to 127 does not fit into
        // int8_t: 5.0 would scale to 160 and is stored as 127 instead.
        return NeuralNetWeight::fromRaw(static_cast<int8_t>(scaled));
    }
}

namespace cereal
{
    boost::json::value toJsonValue(bool value)
    {
        return value;
    }

    // This writer and the ones for the smaller unsigned types store an int64_t, which holds every
    // value of these types, so these integers share one JSON kind.
    boost::json::value toJsonValue(int32_t value)
    {
        return static_cast<int64_t>(value);
    }

    boost::json::value toJsonValue(uint8_t value)
    {
        return static_cast<int64_t>(value);
    }

    boost::json::value toJsonValue(uint16_t value)
    {
        return static_cast<int64_t>(value);
    }

    boost::json::value toJsonValue(uint32_t value)
    {
        return static_cast<int64_t>(value);
    }

    boost::json::value toJsonValue(uint64_t id)
    {
        // As text, the digits survive JSON readers that keep numbers as doubles and would round
        // ids above 2^53.
        return boost::json::string(std::to_string(id));
    }

    boost::json::value toJsonValue(float value)
    {
        // Infinities and NaN have no decimal digits to shorten, so they skip the detour through
        // text.
        if (!std::isfinite(value)) {
            return static_cast<double>(value);
        }
        char text[32];
        // Without a precision, to_chars writes the shortest digits that identify the float.
        // Casting 0.1f straight to double would give 0.10000000149011612. The text has no
        // terminating NUL, so its end has to be passed on.
        auto end = std::to_chars(text, text + sizeof(text), value).ptr;
        double result = 0;
        std::from_chars(text, end, result);
        return result;
    }

    boost::json::value toJsonValue(RealVector2D const& value)
    {
        return boost::json::array{toJsonValue(value.x), toJsonValue(value.y)};
    }

    boost::json::value toJsonValue(std::string const& value)
    {
        return boost::json::string(value);
    }

    boost::json::value toJsonValue(std::vector<float> const& values)
    {
        return toJsonArray(values);
    }

    boost::json::value toJsonValue(std::vector<uint8_t> const& values)
    {
        return toJsonArray(values);
    }

    boost::json::value toJsonValue(std::vector<NeuralNetWeight> const& weights)
    {
        boost::json::array result;
        result.reserve(weights.size());
        for (auto const& weight : weights) {
            // Written through the float form, so raw 5 appears as 0.15625.
            result.push_back(toJsonValue(weight.toFloat()));
        }
        return result;
    }

    void fromJsonValue(boost::json::value const& value, bool& member, std::string const& path)
    {
        // There is no conversion from numbers: 0 and 1 are refused.
        if (!value.is_bool()) {
            throwJsonInputError(path, "must be a boolean");
        }
        member = value.get_bool();
    }

    void fromJsonValue(boost::json::value const& value, int32_t& member, std::string const& path)
    {
        // Without a bound, the error message names the full range of the type.
        member = readInteger<int32_t>(value, path);
    }

    void fromJsonValue(boost::json::value const& value, uint8_t& member, std::string const& path)
    {
        member = readInteger<uint8_t>(value, path);
    }

    void fromJsonValue(boost::json::value const& value, uint16_t& member, std::string const& path)
    {
        member = readInteger<uint16_t>(value, path);
    }

    void fromJsonValue(boost::json::value const& value, uint32_t& member, std::string const& path)
    {
        member = readInteger<uint32_t>(value, path);
    }

    // Besides the string form that is written, plain non-negative JSON integers are accepted.
    // Doubles are refused, even whole ones such as 5.0, since they may already have lost digits.
    void fromJsonValue(boost::json::value const& value, uint64_t& id, std::string const& path)
    {
        auto const message = "must be an integer given as a string of decimal digits";
        if (value.is_uint64()) {
            id = value.get_uint64();
        } else if (value.is_int64() && value.get_int64() >= 0) {
            id = static_cast<uint64_t>(value.get_int64());
        } else if (value.is_string()) {
            auto const& text = value.get_string();
            // from_chars stops at the first foreign character without an error and would read
            // "12a" as 12, so the whole text is checked beforehand. This also refuses an empty
            // text, signs and spaces.
            auto isDigits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!isDigits) {
                throwJsonInputError(path, message);
            }
            uint64_t parsed = 0;
            // With digits only, the remaining failure is overflow: 18446744073709551616, which is
            // 2^64, is refused here.
            if (std::from_chars(text.data(), text.data() + text.size(), parsed).ec != std::errc()) {
                throwJsonInputError(path, message);
            }
            id = parsed;
        } else {
            throwJsonInputError(path, message);
        }
    }

    void fromJsonValue(boost::json::value const& value, float& member, std::string const& path)
    {
        member = static_cast<float>(readDouble(value, path));
    }

    void fromJsonValue(boost::json::value const& value, RealVector2D& member, std::string const& path)
    {
        // Shares the checks and element paths of the bounded reader further down.
        fromJsonValue(value, member, path, FieldBounds::Unrestricted);
    }

    void fromJsonValue(boost::json::value const& value, std::string& member, std::string const& path)
    {
        if (!value.is_string()) {
            throwJsonInputError(path, "must be a string");
        }
        // The texts of descriptions are names, which a world keeps up to their first NUL only.
        auto const& text = value.get_string();
        if (auto const nul = text.find('\0'); nul != boost::json::string::npos) {
            throwJsonInputError(path, "must be a string without a NUL character (one is at byte " + std::to_string(nul) + ")");
        }
        member = std::string(text);
    }

    void fromJsonValue(boost::json::value const& value, std::vector<float>& member, std::string const& path)
    {
        fromJsonValue(value, member, path, FieldBounds::Unrestricted);
    }

    void fromJsonValue(boost::json::value const& value, std::vector<uint8_t>& member, std::string const& path)
    {
        // Each entry goes through the uint8_t reader, so 256 or -1 is refused with the index of
        // the entry in the path.
        fromJsonArray(value, member, path);
    }

    void fromJsonValue(boost::json::value const& value, float& member, std::string const& path, FieldBound const& bound)
    {
        member = readBoundedFloat(value, path, bound);
    }

    void fromJsonValue(boost::json::value const& value, RealVector2D& member, std::string const& path, FieldBound const& bound)
    {
        // The size is checked before the entries are accessed, and it must be exactly 2: a third
        // entry is refused rather than ignored.
        if (!value.is_array() || value.get_array().size() != 2) {
            throwJsonInputError(path, "must be an array [x, y]");
        }
        auto const& array = value.get_array();
        // The same bound applies to each coordinate separately. If y is refused, x has already
        // been replaced.
        member.x = readBoundedFloat(array[0], getJsonElementPath(path, 0), bound);
        member.y = readBoundedFloat(array[1], getJsonElementPath(path, 1), bound);
    }

    void fromJsonValue(boost::json::value const& value, std::vector<float>& member, std::string const& path, FieldBound const& bound)
    {
        auto const& array = getArray(value, path);
        // Any length is accepted here, including an empty array; JsonSerializationScope::addField
        // compares it with the length of the default afterwards.
        member.clear();
        for (size_t index = 0; index < array.size(); ++index) {
            member.push_back(readBoundedFloat(array[index], getJsonElementPath(path, index), bound));
        }
    }

    void fromJsonValue(boost::json::value const& value, int32_t& member, std::string const& path, FieldBound const& bound)
    {
        // The bound only changes the range named in the error message, not which numbers are
        // accepted.
        member = readInteger<int32_t>(value, path, bound);
    }

    void fromJsonValue(boost::json::value const& value, uint8_t& member, std::string const& path, FieldBound const& bound)
    {
        member = readInteger<uint8_t>(value, path, bound);
    }

    void fromJsonValue(boost::json::value const& value, uint16_t& member, std::string const& path, FieldBound const& bound)
    {
        member = readInteger<uint16_t>(value, path, bound);
    }

    void fromJsonValue(boost::json::value const& value, uint32_t& member, std::string const& path, FieldBound const& bound)
    {
        member = readInteger<uint32_t>(value, path, bound);
    }

    void fromJsonValue(boost::json::value const& value, std::vector<uint8_t>& member, std::string const& path, FieldBound const& bound)
    {
        auto const& array = getArray(value, path);
        member.clear();
        for (size_t index = 0; index < array.size(); ++index) {
            // The bound belongs to the single entries, not to the array as a whole.
            member.push_back(readInteger<uint8_t>(array[index], getJsonElementPath(path, index), bound));
        }
    }

    void fromJsonValue(boost::json::value const& value, std::vector<NeuralNetWeight>& weights, std::string const& path)
    {
        auto const& array = getArray(value, path);
        weights.clear();
        for (size_t index = 0; index < array.size(); ++index) {
            float number = 0;
            // Each entry is read as an ordinary float first and then brought onto the 1/32 grid,
            // so a weight given as 0.1 is saved again as 0.09375.
            fromJsonValue(array[index], number, getJsonElementPath(path, index));
            weights.push_back(toNeuralNetWeight(number));
        }
    }
}
