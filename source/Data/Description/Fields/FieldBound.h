#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/DescriptionConstants.h"
#include "Data/Description/ValueBounds.h"
#include "Data/Parameters/ParametersLimits.h"

// What an index field counts in a genome, checked beyond the field's own range (GenomeIndexCheck.h).
enum class IndexOf
{
    Nothing,
    // A gene of the genome that holds the field. The engine follows it unchecked, so the reader refuses a file
    // with one beyond that genome, and the tools refuse such an edit.
    GeneOfOwnGenome,
    // A gene of the genome that a cell was built from. The tools refuse an edit beyond its creature's genome;
    // the reader takes any value within the field's range, since the engine grows such cells (mutations shrink
    // the genome of living cells, an injection gives a cell another one) and checks the index wherever it reads
    // through it.
    GeneOfCreatureGenome
};

// What an id field names in the same content.
enum class RefersTo
{
    Nothing,
    Object,
    Creature,
    Genome,
    SpawningPoint
};

// The values a numeric field may hold, declared with the field in its describe function. A value that is not
// a number lies in no range; a vector or an optional holds each of its numbers in the range.
struct FieldBound
{
    double min = 0;
    double max = 0;
    IndexOf indexOf = IndexOf::Nothing;
    RefersTo refersTo = RefersTo::Nothing;

    constexpr FieldBound(double minValue, double maxValue, IndexOf index = IndexOf::Nothing, RefersTo reference = RefersTo::Nothing)
        : min(minValue)
        , max(maxValue)
        , indexOf(index)
        , refersTo(reference)
    {}
    constexpr FieldBound(ValueRange const& range)
        : min(range.min)
        , max(range.max)
    {}

    constexpr bool contains(double value) const { return value >= min && value <= max; }
};

// The fields that need a bound: every number, and the vectors and optionals of numbers.
template <typename T>
struct IsBoundedField : std::bool_constant<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>
{};
template <typename T>
struct IsBoundedField<std::optional<T>> : IsBoundedField<T>
{};
template <typename T>
struct IsBoundedField<std::vector<T>> : IsBoundedField<T>
{};
template <>
struct IsBoundedField<RealVector2D> : std::true_type
{};
template <>
struct IsBoundedField<IntVector2D> : std::true_type
{};

template <typename T>
concept BoundedField = IsBoundedField<T>::value;

namespace FieldBounds
{
    // Any value of the field's type: for a float every finite one.
    constexpr FieldBound Unrestricted{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    constexpr FieldBound Finite = ValueBounds::Finite;
    constexpr FieldBound NonNegative{0, ValueBounds::LargestFloat};
    constexpr FieldBound Fraction{0, 1};
    constexpr FieldBound NonNegativeInteger{0, std::numeric_limits<int32_t>::max()};
    constexpr FieldBound PositiveInteger{1, std::numeric_limits<int32_t>::max()};
    constexpr FieldBound Color{0, MAX_COLORS - 1};
    // A set of colours, one bit each.
    constexpr FieldBound ColorSet{0, (1 << MAX_COLORS) - 1};
    // No restriction, relatives only, or strangers only.
    constexpr FieldBound LineageRestriction{0, 2};

    // An integer that the engine keeps in a narrower type than the description's: exactly what that type holds.
    template <typename Stored>
    constexpr FieldBound storedAs()
    {
        return FieldBound{static_cast<double>(std::numeric_limits<Stored>::lowest()), static_cast<double>(std::numeric_limits<Stored>::max())};
    }

    // An enumeration of count values, 0 to count - 1.
    constexpr FieldBound enumeration(int count)
    {
        return FieldBound{0, static_cast<double>(count - 1)};
    }

    constexpr FieldBound NumBranches{1, MAX_BRANCHES};

    // The engine keeps node and gene indices in 16 bits. A cell's concatenation and branch count below the
    // number of its constructor, which is at most the endless 2^31 - 1 and MAX_BRANCHES; a separating
    // constructor starts each offspring at branch 0.
    constexpr FieldBound GeneIndex{0, std::numeric_limits<uint16_t>::max(), IndexOf::GeneOfOwnGenome};
    constexpr FieldBound CellGeneIndex{0, std::numeric_limits<uint16_t>::max(), IndexOf::GeneOfCreatureGenome};
    constexpr FieldBound InjectedGeneIndex{0, std::numeric_limits<uint16_t>::max()};
    constexpr FieldBound NodeIndex{0, std::numeric_limits<uint16_t>::max()};
    constexpr FieldBound ConcatenationIndex{0, std::numeric_limits<int32_t>::max() - 1};
    constexpr FieldBound BranchIndex{0, MAX_BRANCHES - 1};

    constexpr FieldBound id(RefersTo target)
    {
        return FieldBound{0, static_cast<double>(std::numeric_limits<uint64_t>::max()), IndexOf::Nothing, target};
    }
}
