/*
 * Forces stored simulation parameters into the ranges of their specification, in place.
 * clampToSpec builds one Clamping for each order number; this visits the specification entries,
 * asks SpecificationService for a reference to the stored values and overwrites those out of
 * range. The float clamping takes its range from getFloatBounds, the same method that outside
 * callers use. A lower bound that comes from another member is read at that moment, so a member
 * clamped earlier in the walk counts with its new value.
 */
#include "Data/Parameters/ParametersValidationService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/SpecificationService.h"

namespace
{
    template <typename T>
    void forEachValue(ValueRef<T> const& ref, auto&& function)
    {
        // A null pointer means there is no value for this member at this order number. Skipping it
        // lets one walk over the whole specification serve the base, the layers and the sources.
        if (!ref.value) {
            return;
        }
        auto numValues = SpecificationService::get().getNumValues(ref.colorDependence);
        for (int i = 0; i < numValues; ++i) {
            function(ref.value[i], i);
        }
    }

    // One clamp for every number and every component of a point. A value that is not a number compares false
    // with both bounds and would pass any comparison: it goes to the lower bound. The lower bound wins where a
    // lower-bound member lifts it above the upper one.
    float clampToBounds(float value, float lower, float upper)
    {
        if (std::isnan(value)) {
            return lower;
        }
        // std::clamp is undefined when lower exceeds upper, this nesting is not: with value 5,
        // lower 3 and upper 2, min gives 2 and max lifts it to 3.
        return std::max(std::min(value, upper), lower);
    }

    class Clamping
    {
    public:
        Clamping(IntVector2D const& worldSize, SimulationParameters& parameters, int orderNumber)
            : _worldSize(worldSize)
            , _parameters(parameters)
            , _orderNumber(orderNumber)
        {}

        void clampEntries(std::vector<ParameterSpec> const& specs)
        {
            for (auto const& spec : specs) {
                std::visit([&](auto const& valueSpec) { clamp(valueSpec); }, spec.valueSpec);
            }
        }

    private:
        // std::visit needs an overload for each kind of entry, so these two exist although they
        // have no range to hold.
        void clamp(BoolSpec const&) {}
        void clamp(Char64Spec const&) {}

        void clamp(IntSpec const& spec)
        {
            forEachValue(service().getIntRef(spec.member, _parameters, _orderNumber), [&](int& value, int) {
                // With spec.infinity the upper limit is not applied at all, so every value above
                // max stays, not just the largest int.
                if (!spec.infinity && value > spec.max) {
                    value = spec.max;
                } else {
                    value = std::max(value, spec.min);
                }
            });
        }

        void clamp(FloatSpec const& spec)
        {
            // An upper bound that is the world size holds even where the entry allows infinity.
            auto const allowsInfinity = spec.infinity && !std::holds_alternative<WorldSizeBound>(spec.max);
            forEachValue(service().getFloatRef(spec.member, _parameters, _orderNumber), [&](float& value, int color) {
                auto const bounds = ParametersValidationService::get().getFloatBounds(spec, _worldSize, _parameters, _orderNumber, color);
                value = clampToBounds(value, bounds.min, allowsInfinity ? std::numeric_limits<float>::infinity() : bounds.max);
            });
        }

        void clamp(Float2Spec const& spec)
        {
            auto const lowerBound = resolveBound(spec.min, _worldSize);
            auto const upperBound = resolveBound(spec.max, _worldSize);
            forEachValue(service().getFloat2Ref(spec.member, _parameters, _orderNumber), [&](RealVector2D& value, int) {
                value.x = clampToBounds(value.x, lowerBound.x, upperBound.x);
                value.y = clampToBounds(value.y, lowerBound.y, upperBound.y);
            });
        }

        // Every alternative's entries are clamped, not only the chosen one's: they all stay stored.
        void clamp(AlternativeSpec const& spec)
        {
            auto numAlternatives = static_cast<int>(spec.alternatives.size());
            forEachValue(service().getAlternativeRef(spec.member, _parameters, _orderNumber), [&](int& value, int) {
                // The order of the two checks covers an empty list: without alternatives, 0
                // becomes -1 here and 0 again below. With three alternatives, 7 becomes 2 and -4
                // becomes 0.
                if (value >= numAlternatives) {
                    value = numAlternatives - 1;
                }
                if (value <= 0) {
                    value = 0;
                }
            });
            for (auto const& [name, entries] : spec.alternatives) {
                clampEntries(entries);
            }
        }

        void clamp(ColorPickerSpec const& spec)
        {
            forEachValue(service().getColorPickerRef(spec.member, _parameters, _orderNumber), [&](FloatColorRGB& value, int) {
                value.r = clampToBounds(value.r, 0.0f, 1.0f);
                value.g = clampToBounds(value.g, 0.0f, 1.0f);
                value.b = clampToBounds(value.b, 0.0f, 1.0f);
            });
        }

        void clamp(ColorTransitionRulesSpec const& spec)
        {
            forEachValue(service().getColorTransitionRulesRef(spec.member, _parameters, _orderNumber), [&](ColorTransitionRule& value, int) {
                // There is no upper limit here, so a duration of
                // SimulationParametersDefaults::Never passes unchanged.
                value.duration = std::max(value.duration, 0);
                value.targetColor = std::clamp(value.targetColor, 0, MAX_COLORS - 1);
            });
        }

        static SpecificationService const& service() { return SpecificationService::get(); }

        IntVector2D _worldSize;
        SimulationParameters& _parameters;
        int _orderNumber;
    };
}

ParametersValidationService const& ParametersValidationService::get()
{
    static ParametersValidationService const instance;
    return instance;
}

void ParametersValidationService::clampToSpec(IntVector2D const& worldSize, SimulationParameters& parameters) const
{
    auto const& spec = SimulationParameters::getSpec();
    // Layers and sources share one sequence of order numbers after the base, hence <=: 2 layers
    // and 1 source give 0 to 3.
    for (int orderNumber = 0; orderNumber <= parameters.numLayers + parameters.numSources; ++orderNumber) {
        Clamping clamping(worldSize, parameters, orderNumber);
        for (auto const& group : spec.groups) {
            clamping.clampEntries(group.parameters);
        }
    }
}

FloatBounds ParametersValidationService::getFloatBounds(
    FloatSpec const& spec,
    IntVector2D const& worldSize,
    SimulationParameters const& parameters,
    int orderNumber,
    int color) const
{
    FloatBounds result{.min = resolveBound(spec.min, worldSize), .max = resolveBound(spec.max, worldSize)};
    // The reference is only read.
    auto const lowerBoundRef = SpecificationService::get().getFloatRef(spec.lowerBoundMember, const_cast<SimulationParameters&>(parameters), orderNumber);
    if (lowerBoundRef.value) {
        // The index is that of the value being bounded, so the member needs at least as many
        // values. A range of 0 to 10 with a member value of 4 becomes 4 to 10. A NaN as second
        // argument loses the comparison and leaves the specification's minimum.
        result.min = std::max(result.min, lowerBoundRef.value[color]);
    }
    return result;
}
