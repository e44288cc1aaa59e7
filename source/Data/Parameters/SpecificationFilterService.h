#pragma once

#include <vector>

#include "Data/Parameters/ParametersFilter.h"
#include "Data/Parameters/ParametersSpec.h"

// Derives filtered copies of the specification. A copied entry's visible flag tells whether it passes;
// the full specification is never changed.
class SpecificationFilterService
{
public:
    static SpecificationFilterService const& get();

    ParametersSpec filterSpec(ParametersSpec const& spec, ParametersFilter const& filter) const;
    std::vector<ParameterSpec> filterParameterSpecs(std::vector<ParameterSpec> const& specs, ParametersFilter const& filter) const;
    ParameterSpec filterParameterSpec(ParameterSpec const& spec, ParametersFilter const& filter) const;

private:
    SpecificationFilterService() = default;
};
