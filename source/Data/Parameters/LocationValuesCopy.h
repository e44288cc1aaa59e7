#pragma once

#include <optional>
#include <vector>

#include "Data/Parameters/LocationType.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/SpecificationService.h"

// Copies the values, enabled flags and pinned flags of specification entries from one location to another,
// resolving both sides through the specification. Entries without storage on either side are skipped;
// alternatives are descended into whichever is selected.
class LocationValuesCopy
{
public:
    // With requiredLocationType set, only entries available at that location type are copied.
    LocationValuesCopy(
        SimulationParameters& target,
        int targetOrderNumber,
        SimulationParameters& source,
        int sourceOrderNumber,
        std::optional<LocationType> requiredLocationType = std::nullopt);

    void copyEntries(std::vector<ParameterSpec> const& specs);

private:
    void copyEntry(BoolSpec const& spec);
    void copyEntry(IntSpec const& spec);
    void copyEntry(FloatSpec const& spec);
    void copyEntry(Float2Spec const& spec);
    void copyEntry(Char64Spec const& spec);
    void copyEntry(AlternativeSpec const& spec);
    void copyEntry(ColorPickerSpec const& spec);
    void copyEntry(ColorTransitionRulesSpec const& spec);

    template <typename T, typename Member>
    void copyMember(ValueRef<T> (SpecificationService::*resolver)(Member const&, SimulationParameters&, int) const, Member const& member);

    SimulationParameters& _target;
    int _targetOrderNumber;
    SimulationParameters& _source;
    int _sourceOrderNumber;
    std::optional<LocationType> _requiredLocationType;
};
