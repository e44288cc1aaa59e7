#pragma once

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "Data/Description/Fields/SerializationTypeTraits.h"

#include "LoadBudget.h"
#include "ScalarValue.h"

// The read rule of plain fields: how a stored alternative turns into a field of a given type.
// A rejected stored value leaves the field to take its default.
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

    template <typename Target, typename Source>
    Target convertNumber(Source value)
    {
        if constexpr (std::is_enum_v<Target>) {
            return static_cast<Target>(convertNumber<std::underlying_type_t<Target>>(value));
        } else if constexpr (std::is_same_v<Target, bool>) {
            return value != 0;
        } else if constexpr (std::is_floating_point_v<Target> || !std::is_floating_point_v<Source>) {
            // Integer into a narrower integer keeps its low-order bits.
            return static_cast<Target>(value);
        } else {
            // Truncate toward zero first; values beyond the 64-bit range saturate instead of being undefined.
            if (std::isnan(value)) {
                return Target(0);
            }
            auto const truncated = std::trunc(static_cast<double>(value));
            if (truncated >= 9.2233720368547758e18) {
                return static_cast<Target>(std::numeric_limits<int64_t>::max());
            }
            if (truncated <= -9.2233720368547758e18) {
                return static_cast<Target>(std::numeric_limits<int64_t>::min());
            }
            return static_cast<Target>(static_cast<int64_t>(truncated));
        }
    }

    // Each converter returns false when the stored value is rejected; result is then unspecified.
    template <typename Target>
    bool toNumber(ScalarValue const& stored, Target& result)
    {
        return std::visit(
            [&result](auto const& value) {
                using Stored = std::decay_t<decltype(value)>;
                if constexpr (IsStoredNumber<Stored>) {
                    result = convertNumber<Target>(value);
                    return true;
                } else if constexpr (IsOptional<Stored>::value) {
                    if constexpr (IsStoredNumber<typename Stored::value_type>) {
                        if (value.has_value()) {
                            result = convertNumber<Target>(*value);
                            return true;
                        }
                    }
                    return false;
                } else {
                    return false;
                }
            },
            stored);
    }

    template <typename Target>
    bool toOptionalNumber(ScalarValue const& stored, std::optional<Target>& result)
    {
        return std::visit(
            [&result](auto const& value) {
                using Stored = std::decay_t<decltype(value)>;
                if constexpr (IsStoredNumber<Stored>) {
                    result = convertNumber<Target>(value);
                    return true;
                } else if constexpr (IsOptional<Stored>::value) {
                    if (!value.has_value()) {
                        result.reset();
                        return true;
                    }
                    if constexpr (IsStoredNumber<typename Stored::value_type>) {
                        result = convertNumber<Target>(*value);
                        return true;
                    } else {
                        return false;
                    }
                } else {
                    return false;
                }
            },
            stored);
    }

    template <typename Element>
    bool toVector(ScalarValue const& stored, std::vector<Element>& result)
    {
        return std::visit(
            [&result](auto const& value) {
                using Stored = std::decay_t<decltype(value)>;
                if constexpr (IsVector<Stored>::value) {
                    using StoredElement = typename Stored::value_type;
                    if constexpr (IsStoredNumber<StoredElement>) {
                        result.clear();
                        // A stored vector of flags may become one of wider numbers.
                        chargeLoadMemory(value.size(), sizeof(Element));
                        result.reserve(value.size());
                        for (auto const element : value) {
                            result.push_back(convertNumber<Element>(static_cast<StoredElement>(element)));
                        }
                        return true;
                    } else {
                        result.clear();
                        return value.empty();
                    }
                } else {
                    return false;
                }
            },
            stored);
    }

    // Sets result from the stored value for a field of type T; false when the value is rejected.
    template <typename T>
    bool convertScalar(ScalarValue const& stored, T& result)
    {
        if constexpr (IsNumber<T>) {
            return toNumber(stored, result);
        } else if constexpr (IsOptional<T>::value) {
            static_assert(IsNumber<typename T::value_type>, "optional fields must hold numbers");
            return toOptionalNumber(stored, result);
        } else if constexpr (std::is_same_v<T, RealVector2D>) {
            if (auto vector = std::get_if<RealVector2D>(&stored)) {
                result = *vector;
                return true;
            }
            if (auto optionalVector = std::get_if<std::optional<RealVector2D>>(&stored); optionalVector && optionalVector->has_value()) {
                result = **optionalVector;
                return true;
            }
            return false;
        } else if constexpr (std::is_same_v<T, IntVector2D> || std::is_same_v<T, std::chrono::milliseconds> || std::is_same_v<T, std::string>) {
            if (auto value = std::get_if<T>(&stored)) {
                result = *value;
                return true;
            }
            return false;
        } else if constexpr (IsVector<T>::value) {
            using Element = typename T::value_type;
            if constexpr (std::is_same_v<Element, float> || std::is_same_v<Element, uint8_t> || std::is_same_v<Element, int8_t>) {
                return toVector(stored, result);
            } else {
                static_assert(IsByteLike<Element>, "unsupported vector field");
                std::vector<int8_t> bytes;
                if (!toVector(stored, bytes)) {
                    return false;
                }
                chargeLoadMemory(bytes.size(), sizeof(Element));
                result.resize(bytes.size());
                if (!bytes.empty()) {
                    std::memcpy(static_cast<void*>(result.data()), bytes.data(), bytes.size());
                }
                return true;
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
        } else if constexpr (IsOtherByteVector<T>::value) {
            std::vector<int8_t> bytes(value.size());
            std::memcpy(bytes.data(), static_cast<void const*>(value.data()), value.size());
            return ScalarValue(std::move(bytes));
        } else {
            return ScalarValue(std::in_place_type<T>, value);
        }
    }

    // Vectors stored as plain fields always take the length of their default.
    template <typename T>
    void fitToDefaultLength(T& value, T const& defaultValue)
    {
        if constexpr (IsVector<T>::value) {
            if (value.size() > defaultValue.size()) {
                value.resize(defaultValue.size());
            } else {
                for (size_t i = value.size(); i < defaultValue.size(); ++i) {
                    value.push_back(defaultValue[i]);
                }
            }
        }
    }
}
