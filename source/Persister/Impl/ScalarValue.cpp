/*
 * Turns the alternatives of ScalarValue into bytes and back, and passes over stored values without
 * building them. writePlain, readPlain and skipPlain each pick one branch by type at compile time
 * and call themselves for the content of optionals and nested vectors. The three must agree byte
 * for byte: a layout changed in one of them alone leaves the archive at the wrong place for
 * whatever follows. The functions at the end map an alternative to its type; writing takes it from
 * the variant, reading and skipping from the index that the caller passes in.
 */
#include "ScalarValue.h"

#include <limits>
#include <type_traits>

#include "Data/Description/Fields/SerializationTypeTraits.h"

#include "ArchiveIo.h"
#include "LoadBudget.h"
#include "UnknownTypeIdException.h"

namespace cereal
{
    namespace
    {
        using type_traits::IsNestedVector;
        using type_traits::IsOptional;
        using type_traits::IsVector;

        // The order of the branches matters: bool is also arithmetic and std::vector<bool> is also
        // a vector, so both are tested before the general case. A type that no branch takes ends
        // at the static_assert and does not compile.
        template <typename T>
        void writePlain(PortableBinaryOutputArchive& archive, T const& value)
        {
            if constexpr (std::is_same_v<T, bool>) {
                writeBool(archive, value);
            } else if constexpr (std::is_arithmetic_v<T>) {
                writeValue(archive, value);
            } else if constexpr (std::is_same_v<T, RealVector2D>) {
                writeValue(archive, value.x);
                writeValue(archive, value.y);
            } else if constexpr (std::is_same_v<T, IntVector2D>) {
                writeValue(archive, value.x);
                writeValue(archive, value.y);
            } else if constexpr (std::is_same_v<T, std::chrono::milliseconds>) {
                // The standard leaves the tick type of std::chrono::milliseconds to the library,
                // so the stored width is fixed at 64 bits here.
                writeValue<int64_t>(archive, value.count());
            } else if constexpr (std::is_same_v<T, std::string>) {
                writeBytes(archive, value);
            } else if constexpr (IsOptional<T>::value) {
                // The flag says "empty", not "present": an optional<uint8_t> holding 7 is stored
                // as 0 followed by 7, an empty one as the single byte 1.
                writeValue<uint8_t>(archive, value.has_value() ? 0 : 1);
                if (value.has_value()) {
                    writePlain(archive, *value);
                }
            } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
                // std::vector<bool> packs its elements into bits and has no array of bool to copy
                // from, so each element is written on its own.
                writeCount(archive, value.size());
                for (bool element : value) {
                    writeBool(archive, element);
                }
            } else if constexpr (std::is_same_v<T, std::vector<RealVector2D>>) {
                // The size given is that of one float, not of the whole element: x and y are
                // separate numbers, and reversing the byte order across both would exchange them.
                writeElements<sizeof(float)>(archive, value);
            } else if constexpr (IsNestedVector<T>::value) {
                // Each inner vector carries its own count. For int8_t, {{1, 2}, {}} becomes count
                // 2, count 2, the bytes 1 and 2, then count 0: 26 bytes with 8-byte counts.
                writeCount(archive, value.size());
                for (auto const& inner : value) {
                    writePlain(archive, inner);
                }
            } else {
                static_assert(IsVector<T>::value);
                writeElements<sizeof(typename T::value_type)>(archive, value);
            }
        }

        template <typename T>
        T readPlain(PortableBinaryInputArchive& archive)
        {
            if constexpr (std::is_same_v<T, bool>) {
                return readBool(archive);
            } else if constexpr (std::is_arithmetic_v<T>) {
                return readValue<T>(archive);
            } else if constexpr (std::is_same_v<T, RealVector2D>) {
                RealVector2D result;
                result.x = readValue<float>(archive);
                result.y = readValue<float>(archive);
                return result;
            } else if constexpr (std::is_same_v<T, IntVector2D>) {
                IntVector2D result;
                result.x = readValue<int32_t>(archive);
                result.y = readValue<int32_t>(archive);
                return result;
            } else if constexpr (std::is_same_v<T, std::chrono::milliseconds>) {
                return std::chrono::milliseconds(readValue<int64_t>(archive));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return readBytes(archive);
            } else if constexpr (IsOptional<T>::value) {
                // An empty optional ends with its flag; nothing more may be read for it, as
                // writePlain stores no placeholder value.
                if (isEmptyOptional(readValue<uint8_t>(archive))) {
                    return std::nullopt;
                }
                return readPlain<typename T::value_type>(archive);
            } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
                std::vector<uint8_t> bytes;
                // All bytes are taken from the archive before the first is checked by toFlag. If a
                // flag is refused, the archive already stands behind the whole value, which
                // readPlainField relies on when it marks the value as consumed.
                readElements<1>(archive, bytes);
                std::vector<bool> result;
                result.reserve(bytes.size());
                for (auto byte : bytes) {
                    result.push_back(toFlag(byte));
                }
                return result;
            } else if constexpr (std::is_same_v<T, std::vector<RealVector2D>>) {
                T result;
                readElements<sizeof(float)>(archive, result);
                return result;
            } else if constexpr (IsNestedVector<T>::value) {
                auto const count = readCount(archive);
                // Even an empty inner vector occupies the 8 bytes of its count, so 80 remaining
                // bytes can hold at most 10 of them. The check comes before memory is charged and
                // reserved for the count.
                checkCountFits(archive, count, sizeof(uint64_t));
                // An empty inner vector takes 8 bytes in the data but three times that in memory. Reserved at
                // once, so that the memory taken is the memory charged, not up to three times that while growing.
                chargeHeapAllocation(count * sizeof(typename T::value_type));
                T result;
                result.reserve(static_cast<size_t>(count));
                for (uint64_t i = 0; i < count; ++i) {
                    result.emplace_back(readPlain<typename T::value_type>(archive));
                }
                return result;
            } else {
                static_assert(IsVector<T>::value);
                T result;
                readElements<sizeof(typename T::value_type)>(archive, result);
                return result;
            }
        }

        // Reads only the counts and lengths that say where the value ends.
        template <typename T>
        void skipPlain(PortableBinaryInputArchive& archive)
        {
            if constexpr (std::is_same_v<T, bool>) {
                skipBytes(archive, 1);
            } else if constexpr (std::is_arithmetic_v<T>) {
                skipBytes(archive, sizeof(T));
            } else if constexpr (std::is_same_v<T, RealVector2D> || std::is_same_v<T, IntVector2D>) {
                // One size serves both types, as float and int32_t components take 4 bytes each.
                skipBytes(archive, 2 * sizeof(float));
            } else if constexpr (std::is_same_v<T, std::chrono::milliseconds>) {
                skipBytes(archive, sizeof(int64_t));
            } else if constexpr (std::is_same_v<T, std::string>) {
                skipBytes(archive, readCount(archive));
            } else if constexpr (IsOptional<T>::value) {
                // Only the flag 1 ends the value here; after any other byte the contained value is
                // passed over too.
                if (readValue<uint8_t>(archive) != 1) {
                    skipPlain<typename T::value_type>(archive);
                }
            } else if constexpr (IsNestedVector<T>::value) {
                auto const count = readCount(archive);
                checkCountFits(archive, count, sizeof(uint64_t));
                // The inner lengths are known only from their own counts, so the total cannot be
                // computed from the outer count and each inner vector is visited.
                for (uint64_t i = 0; i < count; ++i) {
                    skipPlain<typename T::value_type>(archive);
                }
            } else {
                static_assert(IsVector<T>::value);
                using Element = typename T::value_type;
                auto const count = readCount(archive);
                // Elements of std::vector<bool> are stored as one byte each, whatever sizeof(bool)
                // is on the platform.
                constexpr uint64_t ElementBytes = std::is_same_v<Element, bool> ? 1 : sizeof(Element);
                checkCountFits(archive, count, ElementBytes);
                // Outside a blob a count is not bounded by what remains; it must not overflow the byte count.
                if (count > std::numeric_limits<uint64_t>::max() / ElementBytes) {
                    // With 8-byte elements a count of 2^61 would give 2^64 bytes, which wraps to
                    // 0, and the skip would stop at the first element.
                    throw Exception("The data is damaged: a count of " + std::to_string(count) + " is beyond any data.");
                }
                skipBytes(archive, count * ElementBytes);
            }
        }

        template <size_t... Index>
        void skipAlternative(PortableBinaryInputArchive& archive, uint32_t alternativeIndex, std::index_sequence<Index...>)
        {
            // Finds the type for a runtime index by comparing it with each position in turn. For
            // 13 the comparisons 0 to 12 give false, 13 skips an optional<bool> and gives true,
            // and the || goes no further.
            bool const found = ((alternativeIndex == Index ? (skipPlain<std::variant_alternative_t<Index, ScalarValue>>(archive), true) : false) || ...);
            if (!found) {
                throwUnknownTypeId(alternativeIndex);
            }
        }

        template <size_t... Index>
        ScalarValue readAlternative(PortableBinaryInputArchive& archive, uint32_t alternativeIndex, std::index_sequence<Index...>)
        {
            // Starts as an int32_t of 0 and is replaced by the one matching position. Emplacing by
            // position rather than by type ties result.index() to the index that was asked for.
            ScalarValue result;
            bool found = false;
            ((alternativeIndex == Index ? (result.emplace<Index>(readPlain<std::variant_alternative_t<Index, ScalarValue>>(archive)), found = true) : false),
             ...);
            // Reached with found still false for an index of 32 or more; without the throw the
            // initial 0 would pass for a stored value.
            if (!found) {
                throwUnknownTypeId(alternativeIndex);
            }
            return result;
        }
    }

    void writeScalarValue(PortableBinaryOutputArchive& archive, ScalarValue const& value)
    {
        // The index is not written here: SerializationScope::finish stores the key and
        // value.index() first, and a reader needs that index to choose the decoding.
        std::visit([&](auto const& alternative) { writePlain(archive, alternative); }, value);
    }

    ScalarValue readScalarValue(PortableBinaryInputArchive& archive, uint32_t alternativeIndex)
    {
        return readAlternative(archive, alternativeIndex, std::make_index_sequence<NumScalarAlternatives>());
    }

    void skipScalarValue(PortableBinaryInputArchive& archive, uint32_t alternativeIndex)
    {
        skipAlternative(archive, alternativeIndex, std::make_index_sequence<NumScalarAlternatives>());
    }
}
