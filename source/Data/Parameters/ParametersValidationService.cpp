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
        if (!ref.value) {
            return;
        }
        auto numValues = SpecificationService::get().getNumValues(ref.colorDependence);
        for (int i = 0; i < numValues; ++i) {
            function(ref.value[i], i);
        }
    }

    // A value that is not a number compares false with both bounds and would pass every clamp.
    void replaceNaN(float& value, float replacement)
    {
        if (std::isnan(value)) {
            value = replacement;
        }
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
        void clamp(BoolSpec const&) {}
        void clamp(Char64Spec const&) {}

        void clamp(IntSpec const& spec)
        {
            forEachValue(service().getIntRef(spec.member, _parameters, _orderNumber), [&](int& value, int) {
                if (!spec.infinity && value > spec.max) {
                    value = spec.max;
                } else {
                    value = std::max(value, spec.min);
                }
            });
        }

        void clamp(FloatSpec const& spec)
        {
            auto upperBound = spec.infinity && !std::holds_alternative<WorldSizeBound>(spec.max) ? std::numeric_limits<float>::infinity()
                                                                                                 : resolveBound(spec.max, _worldSize);
            auto lowerBound = std::get<float>(spec.min);
            auto lowerBoundRef = service().getFloatRef(spec.lowerBoundMember, _parameters, _orderNumber);

            forEachValue(service().getFloatRef(spec.member, _parameters, _orderNumber), [&](float& value, int index) {
                replaceNaN(value, lowerBound);
                if (value > upperBound) {
                    value = upperBound;
                } else if (value < lowerBound) {
                    value = lowerBound;
                }
                if (lowerBoundRef.value) {
                    value = std::max(value, lowerBoundRef.value[index]);
                }
            });
        }

        void clamp(Float2Spec const& spec)
        {
            if (std::holds_alternative<WorldSizeBound>(spec.max)) {
                forEachValue(service().getFloat2Ref(spec.member, _parameters, _orderNumber), [&](RealVector2D& value, int) {
                    replaceNaN(value.x, 0.0f);
                    replaceNaN(value.y, 0.0f);
                });
                return;
            }
            auto const& upperBound = std::get<RealVector2D>(spec.max);
            auto const& lowerBound = std::get<RealVector2D>(spec.min);
            auto clampComponent = [](float& component, float lower, float upper) {
                replaceNaN(component, lower);
                if (component > upper) {
                    component = upper;
                } else if (component < lower) {
                    component = lower;
                }
            };
            forEachValue(service().getFloat2Ref(spec.member, _parameters, _orderNumber), [&](RealVector2D& value, int) {
                clampComponent(value.x, lowerBound.x, upperBound.x);
                clampComponent(value.y, lowerBound.y, upperBound.y);
            });
        }

        // Every alternative's entries are clamped, not only the chosen one's: they all stay stored.
        void clamp(AlternativeSpec const& spec)
        {
            auto numAlternatives = static_cast<int>(spec.alternatives.size());
            forEachValue(service().getAlternativeRef(spec.member, _parameters, _orderNumber), [&](int& value, int) {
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
            auto clampChannel = [](float& channel) {
                replaceNaN(channel, 0.0f);
                if (channel > 1.0f) {
                    channel = 1.0f;
                } else if (channel < 0.0f) {
                    channel = 0.0f;
                }
            };
            forEachValue(service().getColorPickerRef(spec.member, _parameters, _orderNumber), [&](FloatColorRGB& value, int) {
                clampChannel(value.r);
                clampChannel(value.g);
                clampChannel(value.b);
            });
        }

        void clamp(ColorTransitionRulesSpec const& spec)
        {
            forEachValue(service().getColorTransitionRulesRef(spec.member, _parameters, _orderNumber), [&](ColorTransitionRule& value, int) {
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
    for (int orderNumber = 0; orderNumber <= parameters.numLayers + parameters.numSources; ++orderNumber) {
        Clamping clamping(worldSize, parameters, orderNumber);
        for (auto const& group : spec.groups) {
            clamping.clampEntries(group.parameters);
        }
    }
}
