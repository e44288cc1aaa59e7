/*
 * Compares two parameter records through the parameter specification and names each entry that
 * differs. The walk goes over all locations, then over the groups and their entries, and down into
 * the entries nested under alternatives. For each entry the specification service supplies
 * references into both records, which are compared by value, enabled state and pinned state.
 */
#include "ParameterDifferences.h"

#include <cstring>
#include <type_traits>

#include "Data/Parameters/SpecificationService.h"

namespace
{
    template <typename T>
    bool differs(ValueRef<T> const& a, ValueRef<T> const& b)
    {
        // Without a value the parameter does not exist at this location, so there is nothing to
        // compare. Only the first record is asked, which presumes that both have the same kind of
        // location at this order number.
        if (!a.value) {
            return false;
        }
        auto numValues = SpecificationService::get().getNumValues(a.colorDependence);
        // The enabled and pinned pointers are null for parameters without such a switch; the check
        // in front keeps them from being dereferenced.
        auto enabledDiffers = a.enabled && *a.enabled != *b.enabled;
        auto pinnedDiffers = a.pinned && *a.pinned != *b.pinned;
        // Compares bytes over as many values as the color dependence calls for, so 0.0f and -0.0f
        // count as different.
        return memcmp(a.value, b.value, sizeof(T) * numValues) != 0 || enabledDiffers || pinnedDiffers;
    }

    bool entryDiffers(ParameterSpec const& entry, SimulationParameters& a, SimulationParameters& b, int orderNumber)
    {
        auto const& service = SpecificationService::get();
        return std::visit(
            [&](auto const& valueSpec) {
                using Spec = std::decay_t<decltype(valueSpec)>;
                // The branches are chosen at compile time because each getter takes only the
                // member type of its own specification. A type not named here ends up in the last
                // branch and compiles only if its member fits the color transition rules.
                if constexpr (std::is_same_v<Spec, BoolSpec>) {
                    return differs(service.getBoolRef(valueSpec.member, a, orderNumber), service.getBoolRef(valueSpec.member, b, orderNumber));
                } else if constexpr (std::is_same_v<Spec, IntSpec>) {
                    return differs(service.getIntRef(valueSpec.member, a, orderNumber), service.getIntRef(valueSpec.member, b, orderNumber));
                } else if constexpr (std::is_same_v<Spec, FloatSpec>) {
                    return differs(service.getFloatRef(valueSpec.member, a, orderNumber), service.getFloatRef(valueSpec.member, b, orderNumber));
                } else if constexpr (std::is_same_v<Spec, Float2Spec>) {
                    return differs(service.getFloat2Ref(valueSpec.member, a, orderNumber), service.getFloat2Ref(valueSpec.member, b, orderNumber));
                } else if constexpr (std::is_same_v<Spec, Char64Spec>) {
                    return differs(service.getChar64Ref(valueSpec.member, a, orderNumber), service.getChar64Ref(valueSpec.member, b, orderNumber));
                } else if constexpr (std::is_same_v<Spec, AlternativeSpec>) {
                    return differs(service.getAlternativeRef(valueSpec.member, a, orderNumber), service.getAlternativeRef(valueSpec.member, b, orderNumber));
                } else if constexpr (std::is_same_v<Spec, ColorPickerSpec>) {
                    return differs(service.getColorPickerRef(valueSpec.member, a, orderNumber), service.getColorPickerRef(valueSpec.member, b, orderNumber));
                } else {
                    return differs(
                        service.getColorTransitionRulesRef(valueSpec.member, a, orderNumber),
                        service.getColorTransitionRulesRef(valueSpec.member, b, orderNumber));
                }
            },
            entry.valueSpec);
    }

    void collectDifferences(std::vector<ParameterSpec> const& entries, SimulationParameters& a, SimulationParameters& b, int orderNumber, std::string& result)
    {
        for (auto const& entry : entries) {
            if (entryDiffers(entry, a, b, orderNumber)) {
                result += "'" + entry.name + "' at order number " + std::to_string(orderNumber) + "\n";
            }
            // All alternatives are searched, not just the selected one, so a difference is also
            // reported for entries that are currently switched off by the choice.
            if (auto alternativeSpec = std::get_if<AlternativeSpec>(&entry.valueSpec)) {
                for (auto const& [name, subEntries] : alternativeSpec->alternatives) {
                    collectDifferences(subEntries, a, b, orderNumber, result);
                }
            }
        }
    }
}

// Takes copies because the reference getters need records that can be modified. The result is
// empty if nothing differs.
std::string describeDifferences(SimulationParameters a, SimulationParameters b)
{
    std::string result;
    // Order number 0 is the base, and layers and sources share the numbers after it: two layers
    // and one source give 0 to 3. The counts come from the first record, so both should have the
    // same number of locations.
    for (int orderNumber = 0; orderNumber <= a.numLayers + a.numSources; ++orderNumber) {
        for (auto const& group : SimulationParameters::getSpec().groups) {
            collectDifferences(group.parameters, a, b, orderNumber, result);
        }
    }
    return result;
}
