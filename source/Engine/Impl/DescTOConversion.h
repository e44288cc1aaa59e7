#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Base/StringHelper.h"
#include "Base/Vector2D.h"
#include "Data/Description/GeneDesc.h"
#include "Data/Description/NeuralNetWeight.h"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"

// The two directions in which the field lists of DescTOFields.h and CellTypeDescTOFields.h run. A list names
// each field once, as the pair of a description member and its transfer-object member: DescToTO copies the
// description into the record (TOBuilder), TOToDesc copies the record back (ContentDescReader). Both run over
// non-const references; DescToTO never writes a description and TOToDesc never writes a record, so a caller
// that holds a const description passes it through const_cast. Ids against record indices, heap data and the
// fields the device fills in are written out by the callers.

// Hands the side that a direction only reads to a field list, which takes both sides by reference.
template <typename T>
T& asListed(T const& record)
{
    return const_cast<T&>(record);
}

template <typename T, typename... Alternatives>
concept OneOf = (std::same_as<T, Alternatives> || ...);

struct DescToTO
{
    template <typename DescField, typename TOField>
    void field(DescField& desc, TOField& to) const
    {
        to = static_cast<TOField>(desc);
    }

    void field(RealVector2D& desc, Float2TO& to) const { to = {desc.x, desc.y}; }

    void field(NeuralNetWeight& desc, int8_t& to) const { to = desc.getRaw(); }

    // An energy that the device cannot work with (not a number, negative or absurdly large) becomes 0.
    void energy(float& desc, float& to) const { to = std::isnan(desc) || desc < 0 || desc > 1e12f ? 0.0f : desc; }

    // A description may hold values the device cannot run with; the record gets the nearest one it can, and
    // it is read back as it stands.
    template <typename DescField, typename TOField>
    void clamped(DescField& desc, TOField& to, DescField lower, DescField upper) const
    {
        to = static_cast<TOField>(std::clamp(desc, lower, upper));
    }

    template <typename DescField, typename TOField>
    void atLeast(DescField& desc, TOField& to, DescField lower) const
    {
        to = static_cast<TOField>(std::max(desc, lower));
    }

    // A record marks "none" by a value the field never takes otherwise.
    template <typename DescField, typename TOField>
    void optional(std::optional<DescField>& desc, TOField& to, TOField notSet) const
    {
        to = desc ? static_cast<TOField>(*desc) : notSet;
    }

    // Names longer than the record's 63 bytes are cut at the last whole character; the record stays zero-terminated.
    void name(std::string& desc, char (&to)[MaxNameBytesInWorld + 1]) const { StringHelper::copy(to, desc); }

    // Values beyond the record's array are dropped; a shorter list leaves the rest as it is (zero).
    template <typename DescValue, typename TOValue, size_t Count>
    void values(std::vector<DescValue>& desc, TOValue (&to)[Count]) const
    {
        auto count = std::min(desc.size(), Count);
        for (size_t i = 0; i < count; ++i) {
            field(desc[i], to[i]);
        }
    }

    // Records of the same size and layout, copied byte by byte.
    template <typename DescField, typename TOField>
    void bytes(DescField& desc, TOField& to) const
    {
        static_assert(sizeof(DescField) == sizeof(TOField));
        std::memcpy(&to, &desc, sizeof(TOField));
    }

    template <typename Getter, typename Setter>
    void flag(bool& desc, ObjectTO& to, Getter, Setter setter) const
    {
        (to.*setter)(desc);
    }

    // A part that a record holds behind a presence flag; fields(desc) runs the part's list.
    template <typename DescRecord, typename Fields>
    void optionalRecord(std::optional<DescRecord>& desc, uint8_t& present, Fields const& fields) const
    {
        present = desc.has_value();
        if (desc) {
            fields(*desc);
        }
    }

    // A variant that a record holds as the index of its alternative; fields(alternative) runs that
    // alternative's list.
    template <typename Variant, typename Fields>
    void alternative(Variant& desc, uint32_t& index, Fields const& fields) const
    {
        index = static_cast<uint32_t>(desc.index());
        std::visit(fields, desc);
    }
};

struct TOToDesc
{
    template <typename DescField, typename TOField>
    void field(DescField& desc, TOField& to) const
    {
        desc = static_cast<DescField>(to);
    }

    void field(RealVector2D& desc, Float2TO& to) const { desc = {to.x, to.y}; }

    void field(NeuralNetWeight& desc, int8_t& to) const { desc = NeuralNetWeight::fromRaw(to); }

    void energy(float& desc, float& to) const { desc = to; }

    template <typename DescField, typename TOField>
    void clamped(DescField& desc, TOField& to, DescField, DescField) const
    {
        field(desc, to);
    }

    template <typename DescField, typename TOField>
    void atLeast(DescField& desc, TOField& to, DescField) const
    {
        field(desc, to);
    }

    template <typename DescField, typename TOField>
    void optional(std::optional<DescField>& desc, TOField& to, TOField notSet) const
    {
        desc = to == notSet ? std::nullopt : std::optional<DescField>(static_cast<DescField>(to));
    }

    void name(std::string& desc, char (&to)[MaxNameBytesInWorld + 1]) const { desc = StringHelper::readField(to, sizeof(to)); }

    // The description gets exactly as many values as the record's array holds.
    template <typename DescValue, typename TOValue, size_t Count>
    void values(std::vector<DescValue>& desc, TOValue (&to)[Count]) const
    {
        desc.resize(Count);
        for (size_t i = 0; i < Count; ++i) {
            field(desc[i], to[i]);
        }
    }

    template <typename DescField, typename TOField>
    void bytes(DescField& desc, TOField& to) const
    {
        static_assert(sizeof(DescField) == sizeof(TOField));
        std::memcpy(static_cast<void*>(&desc), &to, sizeof(DescField));
    }

    template <typename Getter, typename Setter>
    void flag(bool& desc, ObjectTO& to, Getter getter, Setter) const
    {
        desc = (to.*getter)();
    }

    template <typename DescRecord, typename Fields>
    void optionalRecord(std::optional<DescRecord>& desc, uint8_t& present, Fields const& fields) const
    {
        desc.reset();
        if (present == 1) {
            fields(desc.emplace());
        }
    }

    // An index beyond the alternatives reads as the last one; the callers refuse the indices for which no
    // alternative may stand in (object and cell types).
    template <typename Variant, typename Fields>
    void alternative(Variant& desc, uint32_t& index, Fields const& fields) const
    {
        emplaceAlternative(desc, std::min<size_t>(index, std::variant_size_v<Variant> - 1), std::make_index_sequence<std::variant_size_v<Variant>>());
        std::visit(fields, desc);
    }

private:
    template <typename Variant, size_t... Indices>
    static void emplaceAlternative(Variant& desc, size_t index, std::index_sequence<Indices...>)
    {
        ((index == Indices ? (desc.template emplace<Indices>(), true) : false) || ...);
    }
};
