#include "ValueBoundsCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "Fields/FieldBoundsWalk.h"

namespace
{
    template <typename Number>
    using ArithmeticOf = typename std::conditional_t<std::is_enum_v<Number>, std::underlying_type<Number>, std::type_identity<Number>>::type;

    template <typename Number>
    double toDouble(Number value)
    {
        return static_cast<double>(static_cast<ArithmeticOf<Number>>(value));
    }

    // Keeps the first field outside its bound, in the order of the field lists.
    class CheckingVisitor
    {
    public:
        template <typename Number>
        void visit(std::string const& path, Number const& value, FieldBound const& bound)
        {
            auto const number = toDouble(value);
            if (!_found && !bound.contains(number)) {
                _found = ValueOutOfBounds{.field = path, .value = number, .bound = bound, .isInteger = std::is_integral_v<ArithmeticOf<Number>>};
            }
        }

        std::optional<ValueOutOfBounds> const& getResult() const { return _found; }

    private:
        std::optional<ValueOutOfBounds> _found;
    };

    // Tells only whether every field is within its bound, and stops at the first that is not.
    class WithinBoundsVisitor
    {
    public:
        static constexpr bool NeedsPaths = false;

        template <typename Number>
        void visit(std::string const&, Number const& value, FieldBound const& bound)
        {
            if (!bound.contains(toDouble(value))) {
                _isWithin = false;
            }
        }

        bool isDone() const { return !_isWithin; }
        bool isWithin() const { return _isWithin; }

    private:
        bool _isWithin = true;
    };

    // What becomes of a value that is not a finite number.
    enum class NonFinite
    {
        // An infinity goes to the end of the bound on its side, a value that is not a number to the end nearer
        // zero: what a person typing a huge number means.
        ToNearestEnd,
        // Every one goes to the value of the bound nearest zero: an infinite velocity says nothing of the motion.
        ToNearestZero
    };

    // Moves every field into its bound and keeps what it moved.
    class ClampingVisitor
    {
    public:
        explicit ClampingVisitor(NonFinite nonFinite)
            : _nonFinite(nonFinite)
        {}

        template <typename Number>
        void visit(std::string const& path, Number& value, FieldBound const& bound)
        {
            auto const number = toDouble(value);
            if (bound.contains(number)) {
                return;
            }
            using Arithmetic = ArithmeticOf<Number>;
            auto const lowest = std::max(bound.min, static_cast<double>(std::numeric_limits<Arithmetic>::lowest()));
            auto const highest = std::min(bound.max, static_cast<double>(std::numeric_limits<Arithmetic>::max()));
            auto const towardsZero = std::isnan(number) || (_nonFinite == NonFinite::ToNearestZero && !std::isfinite(number));
            auto const clamped = towardsZero ? std::clamp(0.0, lowest, highest) : std::clamp(number, lowest, highest);
            value = static_cast<Number>(static_cast<Arithmetic>(clamped));
            _corrections.emplace_back(CorrectedValue{.field = path, .stored = number, .written = toDouble(value), .isInteger = std::is_integral_v<Arithmetic>});
        }

        std::vector<CorrectedValue> const& getResult() const { return _corrections; }

    private:
        NonFinite _nonFinite;
        std::vector<CorrectedValue> _corrections;
    };

    template <typename Desc>
    std::optional<ValueOutOfBounds> findFirst(Desc const& desc)
    {
        CheckingVisitor visitor;
        walkFieldBounds(visitor, const_cast<Desc&>(desc), {});
        return visitor.getResult();
    }

    template <typename Desc>
    bool isWithinAll(Desc const& desc)
    {
        WithinBoundsVisitor visitor;
        walkFieldBounds(visitor, const_cast<Desc&>(desc), {});
        return visitor.isWithin();
    }

    template <typename Desc>
    std::vector<CorrectedValue> clampAll(Desc& desc, NonFinite nonFinite)
    {
        ClampingVisitor visitor(nonFinite);
        walkFieldBounds(visitor, desc, {});
        return visitor.getResult();
    }

    template <typename Desc>
    std::vector<std::string> clampAllForEditing(Desc& desc)
    {
        std::vector<std::string> result;
        for (auto const& correction : clampAll(desc, NonFinite::ToNearestEnd)) {
            result.emplace_back(correction.field);
        }
        return result;
    }

    // The numbers of integer fields as such, others as the shortest decimal that reads back as the same float:
    // 0.5, 1e-06. A value that is not a number has no sign worth showing.
    std::string formatNumber(double value, bool isInteger)
    {
        if (std::isnan(value)) {
            return "nan";
        }
        if (isInteger && std::abs(value) < 9.007199254740992e15) {
            return std::to_string(static_cast<int64_t>(value));
        }
        return ValueBounds::format(static_cast<float>(value));
    }
}

std::string ValueOutOfBounds::describeRule() const
{
    return "'" + field + "' " + describeBound() + ".";
}

std::string ValueOutOfBounds::describeBound() const
{
    // A bound at the largest float is no bound a client thinks of: a number beyond it (1e39 as a float is an
    // infinity) is too large, not too small.
    auto const isUnboundedAbove = bound.max >= ValueBounds::LargestFloat;
    auto const isUnboundedBelow = bound.min <= -ValueBounds::LargestFloat;
    if (isUnboundedAbove && value > bound.max) {
        return "must be at most the largest float, " + formatNumber(ValueBounds::LargestFloat, false);
    }
    if (isUnboundedBelow && value < bound.min) {
        return "must be at least the lowest float, " + formatNumber(-ValueBounds::LargestFloat, false);
    }
    if (isUnboundedBelow && isUnboundedAbove) {
        return "must be a finite number";
    }
    if (isUnboundedAbove) {
        return "must be at least " + formatNumber(bound.min, isInteger);
    }
    return "must be between " + formatNumber(bound.min, isInteger) + " and " + formatNumber(bound.max, isInteger);
}

std::string ValueOutOfBounds::formatValue() const
{
    return formatNumber(value, isInteger);
}

std::string CorrectedValue::describeChange() const
{
    return "from " + formatNumber(stored, isInteger) + " to " + formatNumber(written, isInteger);
}

std::string withoutListIndices(std::string const& path)
{
    std::string result;
    auto inIndex = false;
    for (auto const character : path) {
        if (character == '[') {
            inIndex = true;
        } else if (character == ']') {
            inIndex = false;
        } else if (!inIndex) {
            result += character;
        }
    }
    return result;
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(ObjectDesc const& object)
{
    return findFirst(object);
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(EnergyDesc const& energy)
{
    return findFirst(energy);
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(CreatureDesc const& creature)
{
    return findFirst(creature);
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(GenomeDesc const& genome)
{
    return findFirst(genome);
}

std::optional<ValueOutOfBounds> findValueOutOfBounds(SpawningPointDesc const& point)
{
    return findFirst(point);
}

bool isWithinValueBounds(ObjectDesc const& object)
{
    return isWithinAll(object);
}

bool isWithinValueBounds(EnergyDesc const& energy)
{
    return isWithinAll(energy);
}

bool isWithinValueBounds(CreatureDesc const& creature)
{
    return isWithinAll(creature);
}

bool isWithinValueBounds(GenomeDesc const& genome)
{
    return isWithinAll(genome);
}

bool isWithinValueBounds(SpawningPointDesc const& point)
{
    return isWithinAll(point);
}

std::vector<std::string> clampIntoValueBounds(ObjectDesc& object)
{
    return clampAllForEditing(object);
}

std::vector<std::string> clampIntoValueBounds(EnergyDesc& energy)
{
    return clampAllForEditing(energy);
}

std::vector<std::string> clampIntoValueBounds(CreatureDesc& creature)
{
    return clampAllForEditing(creature);
}

std::vector<std::string> clampIntoValueBounds(GenomeDesc& genome)
{
    return clampAllForEditing(genome);
}

std::vector<std::string> clampIntoValueBounds(SpawningPointDesc& point)
{
    return clampAllForEditing(point);
}

std::vector<CorrectedValue> correctIntoValueBounds(ObjectDesc& object)
{
    return clampAll(object, NonFinite::ToNearestZero);
}

std::vector<CorrectedValue> correctIntoValueBounds(EnergyDesc& energy)
{
    return clampAll(energy, NonFinite::ToNearestZero);
}

std::vector<CorrectedValue> correctIntoValueBounds(CreatureDesc& creature)
{
    return clampAll(creature, NonFinite::ToNearestZero);
}

std::vector<CorrectedValue> correctIntoValueBounds(GenomeDesc& genome)
{
    return clampAll(genome, NonFinite::ToNearestZero);
}

std::vector<CorrectedValue> correctIntoValueBounds(SpawningPointDesc& point)
{
    return clampAll(point, NonFinite::ToNearestZero);
}
