/*
 * Reduces a specification to the entries that match a text filter, working on copies throughout.
 * filterSpec decides per group, then filterParameterSpecs and filterParameterSpec call each other
 * to descend through the entries nested in alternatives, to whatever depth they go.
 */
#include "Data/Parameters/SpecificationFilterService.h"

#include "Base/StringHelper.h"

namespace
{
    // Dereferences the filter text, so both callers ask isActive() first.
    bool matches(std::string const& name, ParametersFilter const& filter)
    {
        return StringHelper::containsCaseInsensitive(name, *filter.text);
    }
}

SpecificationFilterService const& SpecificationFilterService::get()
{
    static SpecificationFilterService const instance;
    return instance;
}

ParametersSpec SpecificationFilterService::filterSpec(ParametersSpec const& spec, ParametersFilter const& filter) const
{
    if (!filter.isActive()) {
        return spec;
    }
    ParametersSpec result;
    for (auto const& group : spec.groups) {
        // A hit on the group name keeps the whole group, without looking at its entries. Otherwise
        // the group survives only with the entries that pass, and is dropped when none do.
        if (matches(group.name, filter)) {
            result.groups.emplace_back(group);
            continue;
        }
        auto filteredGroup = group;
        filteredGroup.parameters = filterParameterSpecs(group.parameters, filter);
        if (!filteredGroup.parameters.empty()) {
            result.groups.emplace_back(filteredGroup);
        }
    }
    return result;
}

std::vector<ParameterSpec> SpecificationFilterService::filterParameterSpecs(std::vector<ParameterSpec> const& specs, ParametersFilter const& filter) const
{
    std::vector<ParameterSpec> result;
    for (auto const& spec : specs) {
        auto filteredSpec = filterParameterSpec(spec, filter);
        if (filteredSpec.visible) {
            result.emplace_back(filteredSpec);
        }
    }
    return result;
}

ParameterSpec SpecificationFilterService::filterParameterSpec(ParameterSpec const& spec, ParametersFilter const& filter) const
{
    auto result = spec;
    // Points into the copy, so the filtering below leaves the caller's entry as it was.
    auto alternativeSpec = std::get_if<AlternativeSpec>(&result.valueSpec);

    auto anyNestedEntryPasses = false;
    if (alternativeSpec) {
        for (auto& [name, entries] : alternativeSpec->alternatives) {
            // An alternative whose entries all fail stays in the list with no entries, so the
            // positions of the alternatives do not shift.
            entries = filterParameterSpecs(entries, filter);
            anyNestedEntryPasses |= !entries.empty();
        }
    }

    auto namePasses = !filter.isActive() || matches(spec.name, filter);
    result.visible = namePasses || anyNestedEntryPasses;
    return result;
}
