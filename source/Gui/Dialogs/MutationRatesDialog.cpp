/*
 * Holds a working copy of a set of mutation rates for a modal popup, and moves such sets to and
 * from the global settings. The two jobs are independent: the settings functions are static and
 * work on the record they are given, while an instance deals only with the record passed to open.
 * From there the rates go into _mutationRates, which the popup's content edits, and the stored
 * callback carries them back to the owner. Loading and saving share one table of keys and field
 * pointers, so both directions cover the same fields.
 */
#include "MutationRatesDialog.h"

#include <vector>

#include "Base/GlobalSettings.h"

// Empty until "Copy" is first pressed in one of the dialogs, and "Paste" stays disabled until
// then. The value is static, so a copied set outlives the dialog it came from.
std::optional<MutationRatesDesc> MutationRatesDialog::_copiedMutationRates;

namespace
{
    // One key per float, in the order in which the settings have always been visited.
    std::vector<std::pair<std::string, float*>> getSettingsFields(MutationRatesDesc& rates)
    {
        // The pointers refer into the caller's record, which must therefore outlive the returned
        // list. The key texts are what finds a stored value again: after renaming one, loading
        // would look up the new name and fall back to the field's current value. Some differ from
        // the field names, such as "discrete change probability" for _enumChangeProbability. A
        // rate without an entry here is neither loaded nor saved.
        return {
            {"connection mutation 1.node probability", &rates._connectionMutation1._nodeProbability},
            {"connection mutation 1.sigma", &rates._connectionMutation1._valueChangeSigma},
            {"neuron mutation 1.node probability", &rates._neuronMutation1._nodeProbability},
            {"neuron mutation 1.weight sigma", &rates._neuronMutation1._weightChangeSigma},
            {"neuron mutation 1.bias sigma", &rates._neuronMutation1._biasChangeSigma},
            {"neuron mutation 1.activation function probability", &rates._neuronMutation1._actfnChangeProbability},
            {"connection mutation 2.node probability", &rates._connectionMutation2._nodeProbability},
            {"connection mutation 2.sigma", &rates._connectionMutation2._valueChangeSigma},
            {"neuron mutation 2.node probability", &rates._neuronMutation2._nodeProbability},
            {"neuron mutation 2.weight sigma", &rates._neuronMutation2._weightChangeSigma},
            {"neuron mutation 2.bias sigma", &rates._neuronMutation2._biasChangeSigma},
            {"neuron mutation 2.activation function probability", &rates._neuronMutation2._actfnChangeProbability},
            {"cell type property mutation 1.node probability", &rates._cellTypePropertiesMutation1._nodeProbability},
            {"cell type property mutation 1.sigma", &rates._cellTypePropertiesMutation1._valueChangeSigma},
            {"cell type property mutation 1.discrete change probability", &rates._cellTypePropertiesMutation1._enumChangeProbability},
            {"cell type property mutation 2.node probability", &rates._cellTypePropertiesMutation2._nodeProbability},
            {"cell type property mutation 2.sigma", &rates._cellTypePropertiesMutation2._valueChangeSigma},
            {"cell type property mutation 2.discrete change probability", &rates._cellTypePropertiesMutation2._enumChangeProbability},
            {"geometry mutation 1.gene probability", &rates._geometryMutation1._geneProbability},
            {"geometry mutation 1.sigma", &rates._geometryMutation1._valueChangeSigma},
            {"geometry mutation 1.discrete change probability", &rates._geometryMutation1._enumChangeProbability},
            {"geometry mutation 2.gene probability", &rates._geometryMutation2._geneProbability},
            {"geometry mutation 2.sigma", &rates._geometryMutation2._valueChangeSigma},
            {"geometry mutation 2.discrete change probability", &rates._geometryMutation2._enumChangeProbability},
            {"cell type mode mutation.node probability", &rates._cellTypeModeMutation._nodeProbability},
            {"cell type mutation.node probability", &rates._cellTypeMutation._nodeProbability},
            {"customization mutation.genome probability", &rates._customizationMutation._genomeProbability},
            {"customization mutation.node probability", &rates._customizationMutation._nodeProbability},
            {"void mutation.node probability", &rates._voidMutation._nodeProbability},
            {"extend gene mutation.gene probability", &rates._extendGeneMutation._geneProbability},
            {"add node mutation.node probability", &rates._addNodeMutation._nodeProbability},
            {"trim gene mutation.gene probability", &rates._trimGeneMutation._geneProbability},
            {"delete node mutation.node probability", &rates._deleteNodeMutation._nodeProbability},
            {"add gene mutation.gene probability", &rates._addGeneMutation._geneProbability},
            {"duplicate gene mutation.gene probability", &rates._duplicateGeneMutation._geneProbability},
            {"delete gene mutation.gene probability", &rates._deleteGeneMutation._geneProbability},
            {"swap gene mutation.gene probability", &rates._swapGeneMutation._geneProbability},
            {"copy node section mutation.gene probability", &rates._copyNodeSectionMutation._geneProbability},
            {"move node section mutation.gene probability", &rates._moveNodeSectionMutation._geneProbability},
            {"roll out gene mutation.gene probability", &rates._rollOutGeneMutation._geneProbability},
            {"compact gene mutation.gene probability", &rates._compactGeneMutation._geneProbability},
            {"constructor mutation 1.node probability", &rates._constructorMutation1._nodeProbability},
            {"constructor mutation 1.sigma", &rates._constructorMutation1._valueChangeSigma},
            {"constructor mutation 1.discrete change probability", &rates._constructorMutation1._enumChangeProbability},
            {"constructor mutation 1.exist constructor probability", &rates._constructorMutation1._constructorToggleProbability},
            {"constructor mutation 2.node probability", &rates._constructorMutation2._nodeProbability},
            {"constructor mutation 2.sigma", &rates._constructorMutation2._valueChangeSigma},
            {"constructor mutation 2.discrete change probability", &rates._constructorMutation2._enumChangeProbability},
            {"constructor mutation 2.exist constructor probability", &rates._constructorMutation2._constructorToggleProbability},
        };
    }
}

MutationRatesDialog::MutationRatesDialog()
    : _popup("Mutation rates", {800, 400}, true, "dialogs.mutation rates")
{}

// With the prefix "a." the void mutation's rate is read from "a.void mutation.node probability".
// Since current values double as defaults, the record has to hold meaningful rates before the
// call.
void MutationRatesDialog::loadFromSettings(MutationRatesDesc& rates, std::string const& keyPrefix)
{
    auto& settings = GlobalSettings::get();
    for (auto const& [key, field] : getSettingsFields(rates)) {
        *field = settings.getFloat(keyPrefix + key, *field);
    }
}

void MutationRatesDialog::saveToSettings(MutationRatesDesc const& rates, std::string const& keyPrefix)
{
    auto& settings = GlobalSettings::get();
    // The table hands out mutable float pointers and so cannot be built from the const record. The
    // copy must live until the loop ends, because the pointers refer into it.
    auto copy = rates;
    for (auto const& [key, field] : getSettingsFields(copy)) {
        settings.setFloat(keyPrefix + key, *field);
    }
}

// Each call replaces the working copy and the callback, so edits left over from a cancelled
// session are gone. Both are set before the popup is opened, which lets its first frame already
// show the new rates.
void MutationRatesDialog::open(MutationRatesDesc const& rates, AdoptCallback const& adoptCallback)
{
    _mutationRates = rates;
    _adoptCallback = adoptCallback;
    _popup.open();
}

void MutationRatesDialog::process()
{
    // The content is passed as a callback, so it is drawn inside the popup's own window.
    _popup.process([this] { processContent(); });
}
