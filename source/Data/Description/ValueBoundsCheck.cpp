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

    // Moves every field into its bound, a value that is not a number to the end of the bound nearer to zero,
    // and keeps the paths of the fields it moved.
    class ClampingVisitor
    {
    public:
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
            auto const clamped = std::isnan(number) ? std::clamp(0.0, lowest, highest) : std::clamp(number, lowest, highest);
            value = static_cast<Number>(static_cast<Arithmetic>(clamped));
            _correctedFields.emplace_back(path);
        }

        std::vector<std::string> const& getResult() const { return _correctedFields; }

    private:
        std::vector<std::string> _correctedFields;
    };

    template <typename Desc>
    std::optional<ValueOutOfBounds> findFirst(Desc const& desc)
    {
        CheckingVisitor visitor;
        walkFieldBounds(visitor, const_cast<Desc&>(desc), {});
        return visitor.getResult();
    }

    template <typename Desc>
    std::vector<std::string> clampAll(Desc& desc)
    {
        ClampingVisitor visitor;
        walkFieldBounds(visitor, desc, {});
        return visitor.getResult();
    }

    // The numbers of integer fields as such, others as the shortest decimal that reads back as the same float:
    // 0.5, 1e-06.
    std::string formatNumber(double value, bool isInteger)
    {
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
    if (bound.min <= -ValueBounds::LargestFloat && bound.max >= ValueBounds::LargestFloat) {
        return "must be a finite number";
    }
    if (bound.max >= ValueBounds::LargestFloat) {
        return "must be at least " + formatNumber(bound.min, isInteger);
    }
    return "must be between " + formatNumber(bound.min, isInteger) + " and " + formatNumber(bound.max, isInteger);
}

std::string ValueOutOfBounds::formatValue() const
{
    return formatNumber(value, isInteger);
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

std::vector<std::string> clampIntoValueBounds(ObjectDesc& object)
{
    return clampAll(object);
}

std::vector<std::string> clampIntoValueBounds(EnergyDesc& energy)
{
    return clampAll(energy);
}

std::vector<std::string> clampIntoValueBounds(CreatureDesc& creature)
{
    return clampAll(creature);
}

std::vector<std::string> clampIntoValueBounds(GenomeDesc& genome)
{
    return clampAll(genome);
}

std::vector<std::string> clampIntoValueBounds(SpawningPointDesc& point)
{
    return clampAll(point);
}
