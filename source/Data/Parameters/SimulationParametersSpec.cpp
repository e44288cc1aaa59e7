/*
 * Builds the one parameter specification that SimulationParameters::getSpec() hands out, by
 * joining the groups returned by the group factories. It also supplies two building blocks for
 * specification entries: the accessor pair for the radiation strength and the tooltip text for the
 * meta-mutation sigmas.
 */
#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/ParametersSpecGroups.h"
#include "Data/Parameters/RadiationStrengthsService.h"

namespace
{
    // Goes through the service instead of a member, because the strength of the base is not a
    // stored value that a member reference could address.
    float radiationStrengthGetter(SimulationParameters const& parameters, int orderNumber)
    {
        return RadiationStrengthsService::get().getStrength(parameters, orderNumber);
    }

    void radiationStrengthSetter(float value, SimulationParameters& parameters, int orderNumber)
    {
        RadiationStrengthsService::get().setStrength(value, parameters, orderNumber);
    }

    ParametersSpec createSpec()
    {
        ParametersSpec result;
        // The order of this list is the order of the groups in the specification.
        for (auto const& createGroups : {
                 ParametersSpecGroups::createRenderingAndEnergyGroups,
                 ParametersSpecGroups::createLocationGroups,
                 ParametersSpecGroups::createPhysicsAndLifeGroups,
                 ParametersSpecGroups::createMetaMutationGroups,
                 ParametersSpecGroups::createCellTypeGroups,
             }) {
            // Kept in a local so that begin() and end() below come from the same container.
            auto groups = createGroups();
            result.groups.insert(result.groups.end(), groups.begin(), groups.end());
        }
        return result;
    }
}

FloatGetterSetter ParametersSpecGroups::radiationStrengthGetterSetter()
{
    return {radiationStrengthGetter, radiationStrengthSetter};
}

// The name lands in mid-sentence directly before "mutations", so pass it without that word.
std::string ParametersSpecGroups::metaMutationSigmaTooltip(std::string const& mutationName)
{
    return "Standard deviation of the Gaussian change of the probability of the " + mutationName
        + " mutations stored in a genome. It only acts on genomes for which 'Apply meta-mutations' is enabled, and is applied once per "
          "offspring.";
}

// Built once on first use; a function-local static gives the thread-safe one-time initialisation, and a
// failed build (allocation failure) leaves it unbuilt so that the next call tries again.
ParametersSpec const& SimulationParameters::getSpec()
{
    static ParametersSpec const spec = createSpec();
    return spec;
}
