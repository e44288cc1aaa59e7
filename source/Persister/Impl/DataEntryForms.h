#pragma once

#include <type_traits>
#include <variant>
#include <vector>

#include "Data/Description/Fields/SerializationTypeTraits.h"

#include "DefaultHeapBytes.h"
#include "ListReading.h"
#include "LoadBudget.h"
#include "SerializationScope.h"
#include "UnknownTypeIdException.h"

// The content of a data blob, by the form of the field: record, list of records, optional record,
// variant of records, map from uint32 to records, or a list of raw numbers.
namespace cereal
{
    namespace data_forms
    {
        using namespace type_traits;

        template <typename T>
        inline constexpr bool IsRawNumber = std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, uint64_t> || std::is_same_v<T, uint32_t>;

        template <typename T>
        struct IsRawNumberVector : std::false_type
        {};
        template <typename T>
        struct IsRawNumberVector<std::vector<T>> : std::bool_constant<IsRawNumber<T>>
        {};

        // The variant's own size holds every alternative; only the heap of the alternative changes.
        template <size_t Index, typename Variant>
        void emplaceChargedAlternative(Variant& variant)
        {
            auto const heldBytes = std::visit([](auto const& held) { return getDefaultHeapBytesOf<std::decay_t<decltype(held)>>(); }, variant);
            auto const newBytes = getDefaultHeapBytesOf<std::variant_alternative_t<Index, Variant>>();
            if (newBytes > heldBytes) {
                chargeLoadMemory(1, newBytes - heldBytes);
            }
            variant.template emplace<Index>();
            releaseLoadMemory(heldBytes > newBytes ? heldBytes - newBytes : 0);
        }

        template <size_t... Index, typename Variant>
        void emplaceAlternative(uint32_t index, Variant& variant, std::index_sequence<Index...>)
        {
            bool const found = ((index == Index ? (emplaceChargedAlternative<Index>(variant), true) : false) || ...);
            if (!found) {
                throwUnknownTypeId(index);
            }
        }

        // After a failure the scopes stop reading, so the bytes they leave are no sign of a wrong count.
        inline void requireReadToItsEnd(PortableBinaryInputArchive const& archive, char const* elementName, uint64_t count)
        {
            if (!scopeReadFailed) {
                requireListReadToItsEnd(archive, elementName, count);
            }
        }
    }

    template <typename T>
    void writeDataContent(PortableBinaryOutputArchive& archive, T& value)
    {
        using namespace data_forms;
        if constexpr (IsRawNumberVector<T>::value) {
            writeElements<sizeof(typename T::value_type)>(archive, value);
        } else if constexpr (IsNestedVector<T>::value) {
            static_assert(std::is_same_v<typename T::value_type::value_type, uint32_t>);
            writeCount(archive, value.size());
            for (auto const& inner : value) {
                writeElements<sizeof(uint32_t)>(archive, inner);
            }
        } else if constexpr (IsVector<T>::value) {
            writeCount(archive, value.size());
            for (auto& element : value) {
                serializeDesc(ScopeMode::Save, archive, element);
            }
        } else if constexpr (IsOptional<T>::value) {
            writeValue<uint8_t>(archive, value.has_value() ? 0 : 1);
            if (value.has_value()) {
                serializeDesc(ScopeMode::Save, archive, *value);
            }
        } else if constexpr (IsVariant<T>::value) {
            writeValue<uint32_t>(archive, static_cast<uint32_t>(value.index()));
            std::visit([&](auto& alternative) { serializeDesc(ScopeMode::Save, archive, alternative); }, value);
        } else if constexpr (IsRecordMap<T>::value) {
            writeCount(archive, value.size());
            for (auto& [key, record] : value) {
                writeValue<uint32_t>(archive, key);
                serializeDesc(ScopeMode::Save, archive, record);
            }
        } else {
            serializeDesc(ScopeMode::Save, archive, value);
        }
    }

    template <typename T>
    void readDataContent(PortableBinaryInputArchive& archive, T& value)
    {
        using namespace data_forms;
        if constexpr (IsRawNumberVector<T>::value) {
            readElements<sizeof(typename T::value_type)>(archive, value);
            requireReadToItsEnd(archive, "number", value.size());
        } else if constexpr (IsNestedVector<T>::value) {
            auto const count = readCount(archive);
            checkCountFits(archive, count, sizeof(uint64_t));
            // Reserved at once, so that the memory taken is the memory charged, not twice that by growth.
            chargeHeapAllocation(count * sizeof(typename T::value_type));
            value.clear();
            value.reserve(static_cast<size_t>(count));
            for (uint64_t i = 0; i < count; ++i) {
                readElements<sizeof(uint32_t)>(archive, value.emplace_back());
            }
            requireReadToItsEnd(archive, "number", count);
        } else if constexpr (IsVector<T>::value) {
            // Every record takes at least a byte in the blob, so the count is bounded by the blob before
            // anything is reserved; a record takes far more in memory than in the file, hence the charge.
            using Element = typename T::value_type;
            auto const count = readCount(archive);
            checkCountFits(archive, count, 1);
            // The records are reserved at once; the heap of each is charged when it is made, so that a record whose
            // kind holds less (a solid in place of the default cell) gives it back before the next one is made.
            chargeLoadMemory(count, sizeof(Element));
            if (count < value.size()) {
                value.erase(value.begin() + static_cast<std::ptrdiff_t>(count), value.end());
            }
            value.reserve(static_cast<size_t>(count));
            // A failed record ends the list: the records after it would be made only to be dropped.
            for (uint64_t i = 0; i < count && !scopeReadFailed; ++i) {
                if (i == value.size()) {
                    chargeLoadMemory(1, getDefaultHeapBytesOf<Element>());
                    value.emplace_back();
                }
                RecordInReadingScope<Element> reading(value[i], i + 1);
                serializeDesc(ScopeMode::Load, archive, value[i]);
            }
            requireReadToItsEnd(archive, RecordName<Element>, count);
        } else if constexpr (IsOptional<T>::value) {
            // Stored as 0 when present and 1 when empty; another byte is damage, not a present record.
            if (isEmptyOptional(readValue<uint8_t>(archive))) {
                value.reset();
            } else {
                chargeNewRecords<typename T::value_type>(1);
                value.emplace();
                serializeDesc(ScopeMode::Load, archive, *value);
            }
        } else if constexpr (IsVariant<T>::value) {
            auto const index = readValue<uint32_t>(archive);
            emplaceAlternative(index, value, std::make_index_sequence<std::variant_size_v<T>>());
            std::visit([&](auto& alternative) { serializeDesc(ScopeMode::Load, archive, alternative); }, value);
        } else if constexpr (IsRecordMap<T>::value) {
            value.clear();
            auto const count = readCount(archive);
            checkCountFits(archive, count, sizeof(uint32_t) + 1);
            chargeLoadMemory(count, heapChunkBytes(sizeof(typename T::value_type) + HashNodeOverheadBytes));
            chargeNewRecords<typename T::mapped_type>(count);
            for (uint64_t i = 0; i < count && !scopeReadFailed; ++i) {
                auto const key = readValue<uint32_t>(archive);
                typename T::mapped_type record{};
                serializeDesc(ScopeMode::Load, archive, record);
                if (!value.try_emplace(key, std::move(record)).second) {
                    throw Exception(
                        describeRecordInReading() + " holds the " + RecordName<typename T::mapped_type> + " " + std::to_string(key) + " more than once.");
                }
            }
            requireReadToItsEnd(archive, RecordName<typename T::mapped_type>, count);
        } else {
            serializeDesc(ScopeMode::Load, archive, value);
        }
    }
}
