/*
 * Translates a specification entry and an order number into pointers to the entry's storage inside
 * one SimulationParameters record. The getters that take an order number all go through
 * resolveMember, which turns the number into a location, visits the member variant and lets
 * overload resolution on the wrapper type pick the resolveWrapper that knows the layout.
 * Availability answers from the location type alone where a wrapper exists, so its rules and those
 * of the resolveWrapper overloads must agree. Values are not copied or cached: writing through a
 * returned pointer changes the record.
 */
#include "Data/Parameters/SpecificationService.h"

#include <algorithm>
#include <type_traits>

#include "Data/Parameters/LocationHelper.h"

namespace
{
    // How a member's value type maps to the stored elements: a ColorVector or ColorMatrix is resolved to its
    // first element.
    template <typename V>
    struct Elements
    {
        using Type = V;
        static constexpr ColorDependence Dependence = ColorDependence::None;
        static Type* first(V& value) { return &value; }
    };

    // The other colours are reached by stepping on from the first element, which is why the
    // dependence has to travel with the pointer.
    template <typename T>
    struct Elements<ColorVector<T>>
    {
        using Type = T;
        static constexpr ColorDependence Dependence = ColorDependence::Vector;
        static Type* first(ColorVector<T>& value) { return &value.values[0]; }
    };

    // The rows lie one after another, so with 10 colours the element [2][3] is found 2 * 10 + 3 =
    // 23 places after the first.
    template <typename T>
    struct Elements<ColorMatrix<T>>
    {
        using Type = T;
        static constexpr ColorDependence Dependence = ColorDependence::Matrix;
        static Type* first(ColorMatrix<T>& value) { return &value.values[0][0]; }
    };

    template <typename V>
    using ElementType = typename Elements<V>::Type;

    // The index counts within the locations of one type, so it selects an element of layerValues
    // or of sourceValues depending on the type. For the base it stays 0 and is not used.
    struct Location
    {
        LocationType type = LocationType::Base;
        int index = 0;
    };

    Location locate(SimulationParameters const& parameters, int orderNumber)
    {
        auto type = LocationHelper::get().getLocationType(orderNumber, parameters);
        // The base has no index to look up, so the search runs for layers and sources only.
        auto index = type == LocationType::Base ? 0 : LocationHelper::get().findLocationIndex(parameters, orderNumber);
        return {type, index};
    }

    // V is deduced from the value alone, which lets callers pass nullptr for the rest. The value
    // must be an lvalue inside the record, because its address is what gets returned. The last two
    // parameters are both bool*, so swapping enabled and pinned would compile unnoticed.
    template <typename V>
    ValueRef<ElementType<V>> valueRef(V& value, ElementType<V>* baseValue = nullptr, bool* enabled = nullptr, bool* pinned = nullptr)
    {
        return {Elements<V>::first(value), baseValue, enabled, pinned, Elements<V>::Dependence};
    }

    template <typename V>
    ValueRef<ElementType<V>> resolveWrapper(BaseParameter<V>& wrapper, Location location)
    {
        // An empty ValueRef is the answer for a location where the wrapper holds nothing; it is
        // not an error. The other overloads follow the same convention.
        if (location.type != LocationType::Base) {
            return {};
        }
        return valueRef(wrapper.baseValue);
    }

    // The one wrapper that exists at two kinds of location. For the base only the value is set.
    // For the layer with index 1, value and enabled point into layerValues[1] while baseValue
    // points to the base's own value, so a caller can show or restore what the layer overrides.
    template <typename V>
    ValueRef<ElementType<V>> resolveWrapper(BaseLayerParameter<V>& wrapper, Location location)
    {
        if (location.type == LocationType::Base) {
            return valueRef(wrapper.baseValue);
        }
        if (location.type == LocationType::Layer) {
            auto& layerValue = wrapper.layerValues[location.index];
            return valueRef(layerValue.value, Elements<V>::first(wrapper.baseValue), &layerValue.enabled);
        }
        return {};
    }

    // A layer value without a base counterpart and without a switch, so only the value pointer is
    // set.
    template <typename V>
    ValueRef<ElementType<V>> resolveWrapper(LayerParameter<V>& wrapper, Location location)
    {
        if (location.type != LocationType::Layer) {
            return {};
        }
        return valueRef(wrapper.layerValues[location.index]);
    }

    template <typename V>
    ValueRef<ElementType<V>> resolveWrapper(EnableableLayerParameter<V>& wrapper, Location location)
    {
        if (location.type != LocationType::Layer) {
            return {};
        }
        // Bound by reference: a copy would leave the returned pointers dangling once the function
        // ends.
        auto& layerValue = wrapper.layerValues[location.index];
        return valueRef(layerValue.value, nullptr, &layerValue.enabled);
    }

    template <typename V>
    ValueRef<ElementType<V>> resolveWrapper(SourceParameter<V>& wrapper, Location location)
    {
        if (location.type != LocationType::Source) {
            return {};
        }
        return valueRef(wrapper.sourceValues[location.index]);
    }

    template <typename V>
    ValueRef<ElementType<V>> resolveWrapper(EnableableSourceParameter<V>& wrapper, Location location)
    {
        if (location.type != LocationType::Source) {
            return {};
        }
        auto& sourceValue = wrapper.sourceValues[location.index];
        return valueRef(sourceValue.value, Elements<V>::first(sourceValue.value), &sourceValue.enabled);
    }

    template <typename V>
    ValueRef<ElementType<V>> resolveWrapper(PinnableSourceParameter<V>& wrapper, Location location)
    {
        if (location.type != LocationType::Source) {
            return {};
        }
        auto& sourceValue = wrapper.sourceValues[location.index];
        // The two nullptr arguments skip baseValue and enabled so that the flag arrives in the
        // pinned position.
        return valueRef(sourceValue.value, nullptr, nullptr, &sourceValue.pinned);
    }

    // The base's radiation strength is not stored: only its pinned flag can be resolved.
    ValueRef<float> resolveWrapper(PinBaseParameter& wrapper, Location location)
    {
        if (location.type != LocationType::Base) {
            return {};
        }
        // Here value is null although the entry exists, so a null value alone does not prove that
        // an entry is absent; pinned has to be looked at too.
        return {nullptr, nullptr, nullptr, &wrapper.pinned, ColorDependence::None};
    }

    // T must equal the element type of every wrapper the variant can hold, because a ValueRef of
    // one type does not convert to another. A wrapper type newly added to a member variant
    // therefore needs a resolveWrapper overload before this compiles.
    template <typename T, typename Member>
    ValueRef<T> resolveMember(Member const& member, SimulationParameters& parameters, int orderNumber)
    {
        // Done before the visit, so an order number without a location fails the check even for an
        // entry that has no member.
        auto location = locate(parameters, orderNumber);
        return std::visit(
            [&](auto const& memberRef) -> ValueRef<T> {
                // The branch has to be chosen at compile time, since std::monostate cannot be
                // dereferenced.
                if constexpr (std::is_same_v<std::decay_t<decltype(memberRef)>, std::monostate>) {
                    return {};
                } else {
                    return resolveWrapper(parameters.*(*memberRef), location);
                }
            },
            member);
    }

    // Extracts the wrapper type from a member reference. The primary template has no definition,
    // so a member of another shape is rejected by the compiler.
    template <typename MemberRefType>
    struct WrapperOf;

    template <typename Wrapper>
    struct WrapperOf<MemberRef<Wrapper>>
    {
        using Type = Wrapper;
    };

    // Tells at which location types a wrapper exists, without needing a record. It is left
    // undefined for unknown wrappers, so adding one without a specialisation breaks the build of
    // isAvailable instead of giving a wrong answer.
    template <typename Wrapper>
    struct Availability;

    template <typename V>
    struct Availability<BaseParameter<V>>
    {
        static bool at(LocationType type) { return type == LocationType::Base; }
    };
    template <>
    struct Availability<PinBaseParameter>
    {
        static bool at(LocationType type) { return type == LocationType::Base; }
    };
    // Must accept both types, matching the two non-empty branches of the corresponding
    // resolveWrapper.
    template <typename V>
    struct Availability<BaseLayerParameter<V>>
    {
        static bool at(LocationType type) { return type == LocationType::Base || type == LocationType::Layer; }
    };
    template <typename V>
    struct Availability<LayerParameter<V>>
    {
        static bool at(LocationType type) { return type == LocationType::Layer; }
    };
    template <typename V>
    struct Availability<EnableableLayerParameter<V>>
    {
        static bool at(LocationType type) { return type == LocationType::Layer; }
    };
    template <typename V>
    struct Availability<SourceParameter<V>>
    {
        static bool at(LocationType type) { return type == LocationType::Source; }
    };
    template <typename V>
    struct Availability<EnableableSourceParameter<V>>
    {
        static bool at(LocationType type) { return type == LocationType::Source; }
    };
    template <typename V>
    struct Availability<PinnableSourceParameter<V>>
    {
        static bool at(LocationType type) { return type == LocationType::Source; }
    };
}

SpecificationService const& SpecificationService::get()
{
    static SpecificationService const instance;
    return instance;
}

ValueRef<bool> SpecificationService::getBoolRef(BoolMember const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<bool>(member, parameters, orderNumber);
}

ValueRef<int> SpecificationService::getIntRef(IntMember const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<int>(member, parameters, orderNumber);
}

ValueRef<float> SpecificationService::getFloatRef(FloatMember const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<float>(member, parameters, orderNumber);
}

ValueRef<RealVector2D> SpecificationService::getFloat2Ref(Float2Member const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<RealVector2D>(member, parameters, orderNumber);
}

ValueRef<Char64> SpecificationService::getChar64Ref(Char64Member const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<Char64>(member, parameters, orderNumber);
}

ValueRef<int> SpecificationService::getAlternativeRef(AlternativeMember const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<int>(member, parameters, orderNumber);
}

ValueRef<FloatColorRGB> SpecificationService::getColorPickerRef(ColorPickerMember const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<FloatColorRGB>(member, parameters, orderNumber);
}

ValueRef<ColorTransitionRule>
SpecificationService::getColorTransitionRulesRef(ColorTransitionRulesMember const& member, SimulationParameters& parameters, int orderNumber) const
{
    return resolveMember<ColorTransitionRule>(member, parameters, orderNumber);
}

// Takes no order number and does no location lookup, since the toggle exists once per record. The
// member must be set, and the pointer stays valid as long as the record does.
bool* SpecificationService::getBaseMemberRef(ExpertToggleMember const& member, SimulationParameters& parameters) const
{
    return &(parameters.*(*member)).value;
}

// Needs only the type of the wrapper behind the member, so the result holds for all layers or all
// sources alike. The outer visit finds the kind of value, the inner one the kind of wrapper.
// Entries that are not visible, or that have no member, are available nowhere.
bool SpecificationService::isAvailable(ParameterSpec const& spec, LocationType locationType) const
{
    if (!spec.visible) {
        return false;
    }
    return std::visit(
        [&](auto const& valueSpec) {
            return std::visit(
                [&](auto const& memberRef) {
                    using MemberRefType = std::decay_t<decltype(memberRef)>;
                    if constexpr (std::is_same_v<MemberRefType, std::monostate>) {
                        return false;
                    } else {
                        return Availability<typename WrapperOf<MemberRefType>::Type>::at(locationType);
                    }
                },
                valueSpec.member);
        },
        spec.valueSpec);
}

// A group without parameters is available nowhere, because any_of over an empty range is false.
bool SpecificationService::isGroupAvailable(ParameterGroupSpec const& groupSpec, LocationType locationType) const
{
    return std::any_of(groupSpec.parameters.begin(), groupSpec.parameters.end(), [&](ParameterSpec const& spec) { return isAvailable(spec, locationType); });
}

// Gives the number of consecutive values behind ValueRef::value: with 10 colours that is 10 for a
// vector and 100 for a matrix. A loop over the values must use the dependence from the same
// ValueRef.
int SpecificationService::getNumValues(ColorDependence colorDependence) const
{
    switch (colorDependence) {
    case ColorDependence::Vector:
        return MAX_COLORS;
    case ColorDependence::Matrix:
        return MAX_COLORS * MAX_COLORS;
    default:
        return 1;
    }
}
