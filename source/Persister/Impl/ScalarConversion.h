#pragma once

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Base/Utf8Text.h"
#include "Data/Description/Fields/SerializationTypeTraits.h"
#include "Data/Description/GeneDesc.h"

#include "LoadBudget.h"
#include "ScalarValue.h"

// The read rule of plain fields: how a stored alternative turns into a field of a given type. A number of
// another alternative converts only when the field holds its value exactly, so that a file stores one world
// only: a colour of 2^32 + 3 is no colour 3, a time step of -5 no time step 2^64 - 5, a NaN no id 0.
namespace cereal::scalar_conversion
{
    using type_traits::IsOptional;
    using type_traits::IsVector;

    template <typename T>
    inline constexpr bool IsNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;

    // Vectors of 8-bit element types without an alternative of their own (neural net weights)
    // travel as vectors of int8.
    template <typename T>
    inline constexpr bool IsByteLike = sizeof(T) == 1 && std::is_trivially_copyable_v<T> && !std::is_same_v<T, bool>;

    // A vector of 8-bit elements other than int8 and uint8.
    template <typename T>
    struct IsOtherByteVector : std::false_type
    {};
    template <typename T>
    struct IsOtherByteVector<std::vector<T>> : std::bool_constant<IsByteLike<T> && !std::is_same_v<T, int8_t> && !std::is_same_v<T, uint8_t>>
    {};

    template <typename Stored>
    inline constexpr bool IsStoredNumber = std::is_arithmetic_v<Stored>;

    enum class Conversion
    {
        Done,
        OtherType,     // the stored alternative does not convert to the field's type
        ValueNotHeld,  // a number that the field cannot hold exactly
        OtherLength,   // a vector of another length than the field's
        NotUtf8Text,   // a text field whose bytes are no UTF-8 text
    };

    // What a refused conversion says about the stored value: the number, the length of the vector, or the bytes that
    // are no UTF-8 text. A done conversion of a text that lost a character cut short names its bytes in storedText.
    struct ConversionResult
    {
        Conversion conversion = Conversion::Done;
        std::string storedText;

        bool isDone() const { return conversion == Conversion::Done; }
    };

    // Earlier writers cut names to the bytes that a world keeps without regard to characters: such a name loses the
    // character cut short at its end rather than failing the load.
    inline constexpr size_t BytesOfNamesCutByEarlierWriters = MaxNameBytesInWorld;

    // A JSON text (the parameters'). A character cut short at the end of one of its strings is left to the JSON
    // reader, which knows the lengths of the fields that the strings fill; any other flaw is refused here.
    struct JsonText
    {
        std::string text;
    };

    inline std::optional<size_t> findInvalidByteBesideCutStringEnds(std::string_view text)
    {
        size_t checkedUpTo = 0;
        while (auto const invalid = Utf8Text::findInvalidByte(text.substr(checkedUpTo))) {
            auto const offset = checkedUpTo + *invalid;
            auto const quote = text.find('"', offset);
            if (quote == std::string_view::npos || Utf8Text::findCharacterCutShortAtEnd(text.substr(offset, quote - offset)) != 0) {
                return offset;
            }
            checkedUpTo = quote;
        }
        return std::nullopt;
    }

    template <typename Number>
    std::string formatNumber(Number value)
    {
        if constexpr (std::is_floating_point_v<Number>) {
            char buffer[64];
            auto const result = std::to_chars(buffer, buffer + sizeof(buffer), value);
            return std::string(buffer, result.ptr);
        } else if constexpr (std::is_same_v<Number, bool>) {
            return value ? "true" : "false";
        } else {
            return std::to_string(value);
        }
    }

    // An integer type's range is [min, max + 1), and max + 1 is a power of two that every floating-point
    // type holds exactly, so the comparison is exact.
    template <typename Integer, typename Floating>
    bool holdsIntegerExactly(Floating value)
    {
        using Limits = std::numeric_limits<Integer>;
        return std::isfinite(value) && std::trunc(value) == value && value >= static_cast<Floating>(Limits::min())
            && value < static_cast<Floating>(Limits::max()) + Floating(1);
    }

    // Sets result to value when the target type holds it exactly; false otherwise (result unchanged).
    template <typename Target, typename Source>
    bool convertNumber(Source value, Target& result)
    {
        if constexpr (std::is_same_v<Target, Source>) {
            result = value;
            return true;
        } else if constexpr (std::is_enum_v<Target>) {
            std::underlying_type_t<Target> underlying{};
            if (!convertNumber(value, underlying)) {
                return false;
            }
            result = static_cast<Target>(underlying);
            return true;
        } else if constexpr (std::is_same_v<Source, bool>) {
            return convertNumber(static_cast<uint8_t>(value ? 1 : 0), result);
        } else if constexpr (std::is_same_v<Target, bool>) {
            if (value != Source(0) && value != Source(1)) {
                return false;
            }
            result = value == Source(1);
            return true;
        } else if constexpr (std::is_integral_v<Target> && std::is_integral_v<Source>) {
            if (!std::in_range<Target>(value)) {
                return false;
            }
            result = static_cast<Target>(value);
            return true;
        } else if constexpr (std::is_integral_v<Target>) {
            if (!holdsIntegerExactly<Target>(value)) {
                return false;
            }
            result = static_cast<Target>(value);
            return true;
        } else if constexpr (std::is_integral_v<Source>) {
            // Every integer type lies within the float range; the value must survive the rounding.
            auto const converted = static_cast<Target>(value);
            if (!holdsIntegerExactly<Source>(converted) || static_cast<Source>(converted) != value) {
                return false;
            }
            result = converted;
            return true;
        } else {
            // Not-a-number and the infinities stay what they are; the bounds of the field judge them.
            if (std::isnan(value)) {
                result = static_cast<Target>(value);
                return true;
            }
            if (!std::isinf(value) && std::fabs(value) > static_cast<Source>(std::numeric_limits<Target>::max())) {
                return false;
            }
            auto const converted = static_cast<Target>(value);
            if (static_cast<Source>(converted) != value) {
                return false;
            }
            result = converted;
            return true;
        }
    }

    template <typename Target, typename Source>
    ConversionResult convertStoredNumber(Source value, Target& result)
    {
        if (convertNumber(value, result)) {
            return {};
        }
        return {Conversion::ValueNotHeld, formatNumber(value)};
    }

    template <typename Target>
    ConversionResult toNumber(ScalarValue const& stored, Target& result)
    {
        return std::visit(
            [&result](auto const& value) -> ConversionResult {
                using Stored = std::decay_t<decltype(value)>;
                if constexpr (IsStoredNumber<Stored>) {
                    return convertStoredNumber(value, result);
                } else if constexpr (IsOptional<Stored>::value) {
                    if constexpr (IsStoredNumber<typename Stored::value_type>) {
                        if (value.has_value()) {
                            return convertStoredNumber(*value, result);
                        }
                    }
                    return {Conversion::OtherType, {}};
                } else {
                    return {Conversion::OtherType, {}};
                }
            },
            stored);
    }

    template <typename Target>
    ConversionResult toOptionalNumber(ScalarValue const& stored, std::optional<Target>& result)
    {
        return std::visit(
            [&result](auto const& value) -> ConversionResult {
                using Stored = std::decay_t<decltype(value)>;
                if constexpr (IsStoredNumber<Stored>) {
                    return convertStoredNumber(value, result.emplace());
                } else if constexpr (IsOptional<Stored>::value) {
                    if (!value.has_value()) {
                        result.reset();
                        return {};
                    }
                    if constexpr (IsStoredNumber<typename Stored::value_type>) {
                        return convertStoredNumber(*value, result.emplace());
                    } else {
                        return {Conversion::OtherType, {}};
                    }
                } else {
                    return {Conversion::OtherType, {}};
                }
            },
            stored);
    }

    template <typename Element>
    ConversionResult toVector(ScalarValue const& stored, std::vector<Element>& result)
    {
        return std::visit(
            [&result](auto const& value) -> ConversionResult {
                using Stored = std::decay_t<decltype(value)>;
                if constexpr (IsVector<Stored>::value) {
                    using StoredElement = typename Stored::value_type;
                    if constexpr (IsStoredNumber<StoredElement>) {
                        result.clear();
                        // A stored vector of flags may become one of wider numbers; the field's default mostly has
                        // the room already.
                        if (value.size() > result.capacity()) {
                            chargeHeapAllocation(value.size() * sizeof(Element));
                        }
                        result.reserve(value.size());
                        for (auto const element : value) {
                            Element converted{};
                            auto conversion = convertStoredNumber(static_cast<StoredElement>(element), converted);
                            if (!conversion.isDone()) {
                                return conversion;
                            }
                            result.push_back(converted);
                        }
                        return {};
                    } else {
                        result.clear();
                        return value.empty() ? ConversionResult{} : ConversionResult{Conversion::OtherType, {}};
                    }
                } else {
                    return {Conversion::OtherType, {}};
                }
            },
            stored);
    }

    // Whether a stored value of the alternative can ever become a field of type T, so that the reader refuses
    // the others before it builds them (a vector of a hundred million vectors is no position).
    template <typename T>
    constexpr bool mayConvertFrom(uint32_t alternativeIndex)
    {
        auto const isPlainNumber = alternativeIndex <= 3 || (alternativeIndex >= 5 && alternativeIndex <= 11);
        auto const isOptionalNumber = alternativeIndex >= 13 && alternativeIndex <= 18;
        if constexpr (IsNumber<T>) {
            return isPlainNumber || isOptionalNumber;
        } else if constexpr (IsOptional<T>::value) {
            return isPlainNumber || isOptionalNumber || alternativeIndex == 19;
        } else if constexpr (std::is_same_v<T, RealVector2D>) {
            return alternativeIndex == 12 || alternativeIndex == 19;
        } else if constexpr (std::is_same_v<T, IntVector2D>) {
            return alternativeIndex == 30;
        } else if constexpr (std::is_same_v<T, std::chrono::milliseconds>) {
            return alternativeIndex == 31;
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, JsonText>) {
            return alternativeIndex == 4;
        } else {
            static_assert(IsVector<T>::value);
            return alternativeIndex >= 20 && alternativeIndex <= 29;
        }
    }

    // The stored vectors that give a vector field only when empty.
    inline constexpr bool convertsOnlyWhenEmpty(uint32_t alternativeIndex)
    {
        return alternativeIndex >= 25 && alternativeIndex <= 29;
    }

    // Sets result from the stored value for a field of type T.
    template <typename T>
    ConversionResult convertScalar(ScalarValue const& stored, T& result)
    {
        if constexpr (IsNumber<T>) {
            return toNumber(stored, result);
        } else if constexpr (IsOptional<T>::value) {
            static_assert(IsNumber<typename T::value_type>, "optional fields must hold numbers");
            return toOptionalNumber(stored, result);
        } else if constexpr (std::is_same_v<T, RealVector2D>) {
            if (auto vector = std::get_if<RealVector2D>(&stored)) {
                result = *vector;
                return {};
            }
            if (auto optionalVector = std::get_if<std::optional<RealVector2D>>(&stored); optionalVector && optionalVector->has_value()) {
                result = **optionalVector;
                return {};
            }
            return {Conversion::OtherType, {}};
        } else if constexpr (std::is_same_v<T, std::string>) {
            // Names are shown and answered to agents as text; no writer of this program stores other bytes.
            if (auto text = std::get_if<std::string>(&stored)) {
                if (auto const invalid = Utf8Text::findInvalidByte(*text)) {
                    auto const describedBytes = Utf8Text::describeInvalidBytes(*text, *invalid);
                    if (text->size() != BytesOfNamesCutByEarlierWriters || Utf8Text::findCharacterCutShortAtEnd(*text) != invalid) {
                        return {Conversion::NotUtf8Text, describedBytes};
                    }
                    result = text->substr(0, *invalid);
                    return {Conversion::Done, describedBytes};
                }
                result = *text;
                return {};
            }
            return {Conversion::OtherType, {}};
        } else if constexpr (std::is_same_v<T, JsonText>) {
            if (auto text = std::get_if<std::string>(&stored)) {
                if (auto const invalid = findInvalidByteBesideCutStringEnds(*text)) {
                    return {Conversion::NotUtf8Text, Utf8Text::describeInvalidBytes(*text, *invalid)};
                }
                result.text = *text;
                return {};
            }
            return {Conversion::OtherType, {}};
        } else if constexpr (std::is_same_v<T, IntVector2D> || std::is_same_v<T, std::chrono::milliseconds>) {
            if (auto value = std::get_if<T>(&stored)) {
                result = *value;
                return {};
            }
            return {Conversion::OtherType, {}};
        } else if constexpr (IsVector<T>::value) {
            using Element = typename T::value_type;
            if constexpr (std::is_same_v<Element, float> || std::is_same_v<Element, uint8_t> || std::is_same_v<Element, int8_t>) {
                return toVector(stored, result);
            } else {
                static_assert(IsByteLike<Element>, "unsupported vector field");
                std::vector<int8_t> bytes;
                auto const beforeBytes = getChargedLoadMemory();
                auto conversion = toVector(stored, bytes);
                releaseLoadMemory(getChargedLoadMemory() - beforeBytes);
                if (!conversion.isDone()) {
                    return conversion;
                }
                if (bytes.size() > result.capacity()) {
                    chargeHeapAllocation(bytes.size() * sizeof(Element));
                }
                result.resize(bytes.size());
                if (!bytes.empty()) {
                    std::memcpy(static_cast<void*>(result.data()), bytes.data(), bytes.size());
                }
                return {};
            }
        } else {
            static_assert(sizeof(T) == 0, "unsupported plain field");
        }
    }

    // What a saving scope stores for a field of type T.
    template <typename T>
    ScalarValue toScalarValue(T const& value)
    {
        if constexpr (std::is_enum_v<T>) {
            return ScalarValue(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_same_v<T, JsonText>) {
            return ScalarValue(std::in_place_type<std::string>, value.text);
        } else if constexpr (IsOtherByteVector<T>::value) {
            std::vector<int8_t> bytes(value.size());
            std::memcpy(bytes.data(), static_cast<void const*>(value.data()), value.size());
            return ScalarValue(std::move(bytes));
        } else {
            return ScalarValue(std::in_place_type<T>, value);
        }
    }

    // Vectors stored as plain fields have the fixed length of their field's default; a stored vector of
    // another length is refused rather than cut or padded into another record.
    template <typename T>
    ConversionResult requireDefaultLength(T const& value, size_t defaultLength)
    {
        if constexpr (IsVector<T>::value) {
            if (value.size() != defaultLength) {
                return {Conversion::OtherLength, std::to_string(value.size())};
            }
        }
        return {};
    }
}
