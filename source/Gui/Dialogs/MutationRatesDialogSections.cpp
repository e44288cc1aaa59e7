/*
 * Describes each of these kinds as a small table of sliders and draws it with one shared function.
 * The dialog's content calls each method twice per frame, once per record, with a different title
 * and id. The methods are static and keep no state: slider changes go through the field pointers
 * into the record passed in, which is part of the dialog's working copy.
 */
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"

#include "MutationRatesDialog.h"

// The sections of the mutation kinds of which a genome has two rate records: one node with one logarithmic
// slider per field. The id keeps the equally labelled sliders of the two records apart.

namespace
{
    // One row of a section. Unlike the single rates of the other kinds, it carries its own upper
    // bound and number format.
    struct RateSlider
    {
        char const* label;
        float* field;
        // The lower bound is 0 for every slider. Probabilities end at 1, while a sigma may go
        // higher.
        float max;
        char const* format;
        HelpTextId tooltipId;
    };

    // The sliders appear in list order. The list is used only during the call, so a temporary
    // braced list is enough.
    void processSection(std::string const& title, std::string const& id, std::initializer_list<RateSlider> sliders)
    {
        if (KivoGui::BeginTreeNode({.text = title, .rank = 1, .defaultOpen = true})) {
            for (auto const& slider : sliders) {
                KivoGui::SliderFloat(
                    {.name = slider.label,
                     .id = id,
                     .min = 0,
                     .max = slider.max,
                     .format = slider.format,
                     .logarithmic = true,
                     .textWidth = 195,
                     .tooltip = getTooltipText(slider.tooltipId)},
                    slider.field);
            }
        }
        // Needed for a collapsed node too, where no slider is submitted and the fields keep their
        // values.
        KivoGui::EndTreeNode();
    }

    // Small probabilities need the extra digits: 0.00025 would read as 0.000 with the sigma
    // format.
    auto constexpr ProbabilityFormat = "%.5f";
    auto constexpr SigmaFormat = "%.3f";
}

void MutationRatesDialog::processConnectionMutation(std::string const& title, std::string const& id, ConnectionMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, HelpTextId::MutationWeightProbability},
         {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, HelpTextId::MutationWeightDeviation}});
}

// Both sigmas reach up to 2 here, twice the bound in the other sections. The weight sigma is shown
// with two decimals and the bias sigma with three, so 0.123 appears as 0.12 and 0.123.
void MutationRatesDialog::processNeuronMutation(std::string const& title, std::string const& id, NeuronMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, HelpTextId::MutationNeuronProbability},
         {"Weight change sigma", &rates._weightChangeSigma, 2, "%.2f", HelpTextId::MutationNeuronInputWeightDeviation},
         {"Bias change sigma", &rates._biasChangeSigma, 2, SigmaFormat, HelpTextId::MutationNeuronBiasDeviation},
         {"ActFn change probability", &rates._actfnChangeProbability, 1, ProbabilityFormat, HelpTextId::MutationActivationFunction}});
}

// Only the node probability decides whether the widget counts this kind as active; with it at 0, a
// sigma of 0.5 does not show up in the summary.
void MutationRatesDialog::processCellTypePropertiesMutation(std::string const& title, std::string const& id, CellTypePropertiesMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, HelpTextId::MutationCellTypePropertyProbability},
         {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, HelpTextId::MutationCellTypePropertyDeviation},
         {"Enum change probability", &rates._enumChangeProbability, 1, ProbabilityFormat, HelpTextId::MutationCellTypeSwitch}});
}

// The leading probability applies per gene instead of per node, and it is the one the widget's
// summary reads.
void MutationRatesDialog::processGeometryMutation(std::string const& title, std::string const& id, GeometryMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Gene probability", &rates._geneProbability, 1, ProbabilityFormat, HelpTextId::MutationGeneGeometryProbability},
         {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, HelpTextId::MutationStiffnessDeviation},
         {"Enum change probability", &rates._enumChangeProbability, 1, ProbabilityFormat, HelpTextId::MutationShapeGenerator}});
}

// The only section with a toggle probability. Like the sigma and the enum change probability, it
// is left out of the widget's summary.
void MutationRatesDialog::processConstructorMutation(std::string const& title, std::string const& id, ConstructorMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, HelpTextId::MutationConstructorPropertyProbability},
         {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, HelpTextId::MutationConstructorPropertyDeviation},
         {"Enum change probability", &rates._enumChangeProbability, 1, ProbabilityFormat, HelpTextId::MutationConstructorSwitch},
         {"Constructor toggle probability", &rates._constructorToggleProbability, 1, ProbabilityFormat, HelpTextId::MutationConstructorOnOff}});
}
