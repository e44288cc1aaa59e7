#pragma once

#include <string>
#include <vector>

#include "Data/Parameters/ParametersSpec.h"

// Builders of the specification's groups, in the order of SimulationParameters::getSpec.
namespace ParametersSpecGroups
{
    std::vector<ParameterGroupSpec> createRenderingAndEnergyGroups();  // General, Visualization, Guided energy supply
    std::vector<ParameterGroupSpec> createLocationGroups();            // Location, Shape, Force field
    std::vector<ParameterGroupSpec> createPhysicsAndLifeGroups();      // Physics ... Mutations
    std::vector<ParameterGroupSpec> createMetaMutationGroups();
    std::vector<ParameterGroupSpec> createCellTypeGroups();  // Cell type groups, Object color transition rules

    // Reads and writes the relative strengths of the base and the radiation sources with rebalancing.
    FloatGetterSetter radiationStrengthGetterSetter();

    std::string metaMutationSigmaTooltip(std::string const& mutationName);
}
