#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"

#include "MutationRatesDialog.h"

// The sections of the mutation kinds of which a genome has two rate records: one node with one logarithmic
// slider per field. The id keeps the equally labelled sliders of the two records apart.

namespace
{
    struct RateSlider
    {
        char const* label;
        float* field;
        float max;
        char const* format;
        uint32_t tooltipId;
    };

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
        KivoGui::EndTreeNode();
    }

    auto constexpr ProbabilityFormat = "%.5f";
    auto constexpr SigmaFormat = "%.3f";
}

void MutationRatesDialog::processConnectionMutation(std::string const& title, std::string const& id, ConnectionMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, 43}, {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, 44}});
}

void MutationRatesDialog::processNeuronMutation(std::string const& title, std::string const& id, NeuronMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, 45},
         {"Weight change sigma", &rates._weightChangeSigma, 2, "%.2f", 46},
         {"Bias change sigma", &rates._biasChangeSigma, 2, SigmaFormat, 47},
         {"ActFn change probability", &rates._actfnChangeProbability, 1, ProbabilityFormat, 48}});
}

void MutationRatesDialog::processCellTypePropertiesMutation(std::string const& title, std::string const& id, CellTypePropertiesMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, 49},
         {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, 50},
         {"Enum change probability", &rates._enumChangeProbability, 1, ProbabilityFormat, 51}});
}

void MutationRatesDialog::processGeometryMutation(std::string const& title, std::string const& id, GeometryMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Gene probability", &rates._geneProbability, 1, ProbabilityFormat, 52},
         {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, 53},
         {"Enum change probability", &rates._enumChangeProbability, 1, ProbabilityFormat, 54}});
}

void MutationRatesDialog::processConstructorMutation(std::string const& title, std::string const& id, ConstructorMutationDesc& rates)
{
    processSection(
        title,
        id,
        {{"Node probability", &rates._nodeProbability, 1, ProbabilityFormat, 72},
         {"Value change sigma", &rates._valueChangeSigma, 1, SigmaFormat, 73},
         {"Enum change probability", &rates._enumChangeProbability, 1, ProbabilityFormat, 74},
         {"Constructor toggle probability", &rates._constructorToggleProbability, 1, ProbabilityFormat, 75}});
}
