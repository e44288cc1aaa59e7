/*
 * Builds the meta-mutation settings as descriptions that tie a label, range, number format and
 * tooltip to a field of SimulationParameters. Control enters through createMetaMutationGroups,
 * which calls the four helpers in the anonymous namespace and returns their results in one vector.
 * All entries but one pass through sigma, so a change there reaches each of these groups. No
 * parameter value is read or written; the fields are named through pointers to members.
 */
#include "Data/Parameters/ParametersSpecGroups.h"

namespace
{
    using P = SimulationParameters;

    // The pointer to member names a field without needing a SimulationParameters object, and its
    // type admits only BaseParameter<float> fields. mutationName feeds the tooltip alone.
    ParameterSpec sigma(std::string const& name, BaseParameter<float> SimulationParameters::*member, std::string const& mutationName)
    {
        // Useful values can lie orders of magnitude below 1, hence the logarithmic flag and five
        // decimals: 0.00002 stays readable, while two decimals would show 0.00.
        return ParameterSpec()
            .setName(name)
            .setValueSpec(FloatSpec().setMember(member).setMin(0.0f).setMax(1.0f).setFormat("%.5f").setLogarithmic(true))
            .setTooltip(ParametersSpecGroups::metaMutationSigmaTooltip(mutationName));
    }

    ParameterGroupSpec createPropertiesGroup()
    {
        return ParameterGroupSpec()
            .setName("Meta-mutations: Properties")
            .setParameters({
                sigma("Neuron sigma", &P::neuronSigma, "neuron"),
                sigma("Connection sigma", &P::connectionSigma, "connection"),
                sigma("Cell type property sigma", &P::cellTypePropertySigma, "cell type property"),
                sigma("Constructor sigma", &P::constructorSigma, "constructor"),
                sigma("Geometry sigma", &P::geometrySigma, "geometry"),
            });
    }

    ParameterGroupSpec createCellIdentityGroup()
    {
        // The transition matrix is written out by hand because it is a yes/no entry with its own
        // tooltip, which sigma cannot produce.
        return ParameterGroupSpec()
            .setName("Meta-mutations: Cell identity")
            .setParameters({
                sigma("Cell type sigma", &P::cellTypeSigma, "cell type"),
                sigma("Cell type mode sigma", &P::cellTypeModeSigma, "cell type mode"),
                sigma("Void sigma", &P::voidSigma, "void"),
                sigma("Customization sigma", &P::customizationSigma, "customization"),
                ParameterSpec()
                    .setName("Customization transition matrix")
                    .setValueSpec(BoolSpec().setMember(&P::customizationTransitionMatrix))
                    .setTooltip("Determines which customizations a customization mutation may produce. Row = old customization, column = new one."),
            });
    }

    ParameterGroupSpec createGeneStructureGroup()
    {
        return ParameterGroupSpec()
            .setName("Meta-mutations: Gene structure")
            .setParameters({
                sigma("Add node sigma", &P::addNodeSigma, "add node"),
                sigma("Delete node sigma", &P::deleteNodeSigma, "delete node"),
                sigma("Extend gene sigma", &P::extendGeneSigma, "extend gene"),
                sigma("Trim gene sigma", &P::trimGeneSigma, "trim gene"),
                sigma("Copy node section sigma", &P::copyNodeSectionSigma, "copy node section"),
                sigma("Move node section sigma", &P::moveNodeSectionSigma, "move node section"),
                sigma("Roll out gene sigma", &P::rollOutGeneSigma, "roll out gene"),
                sigma("Compact gene sigma", &P::compactGeneSigma, "compact gene"),
            });
    }

    ParameterGroupSpec createGenomeStructureGroup()
    {
        return ParameterGroupSpec()
            .setName("Meta-mutations: Genome structure")
            .setParameters({
                sigma("Add gene sigma", &P::addGeneSigma, "add gene"),
                sigma("Duplicate gene sigma", &P::duplicateGeneSigma, "duplicate gene"),
                sigma("Delete gene sigma", &P::deleteGeneSigma, "delete gene"),
                sigma("Swap gene sigma", &P::swapGeneSigma, "swap gene"),
            });
    }
}

std::vector<ParameterGroupSpec> ParametersSpecGroups::createMetaMutationGroups()
{
    // The list is evaluated from left to right and the vector keeps this order. A new group must
    // be added here, since its helper cannot be reached from outside.
    return {createPropertiesGroup(), createCellIdentityGroup(), createGeneStructureGroup(), createGenomeStructureGroup()};
}
