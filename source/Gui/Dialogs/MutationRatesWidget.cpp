/*
 * Condenses the caller's rates into a count of active kinds and a tooltip text, and links the edit
 * button to the dialog. The summary is rebuilt from the caller's record on every call, so it shows
 * adopted rates and not the edits in progress. Pressing the button gives the dialog a copy plus a
 * callback that writes the result back, and the dialog is then processed in the same call.
 */
#include "MutationRatesWidget.h"

#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    // The probabilities that make a mutation kind active, in the order of the summary.
    std::vector<std::pair<char const*, std::vector<float>>> getKindProbabilities(MutationRatesDesc const& r)
    {
        // Holds only the leading probabilities. Sigmas and the change and toggle probabilities are
        // left out, so they cannot make a kind count as active on their own.
        return {
            {"Connection mutations", {r._connectionMutation1._nodeProbability, r._connectionMutation2._nodeProbability}},
            {"Neuron mutations", {r._neuronMutation1._nodeProbability, r._neuronMutation2._nodeProbability}},
            {"Cell type property mut.", {r._cellTypePropertiesMutation1._nodeProbability, r._cellTypePropertiesMutation2._nodeProbability}},
            {"Geometry mutations", {r._geometryMutation1._geneProbability, r._geometryMutation2._geneProbability}},
            {"Cell type mode mut.", {r._cellTypeModeMutation._nodeProbability}},
            {"Cell type mutations", {r._cellTypeMutation._nodeProbability}},
            {"Customization mutations", {r._customizationMutation._genomeProbability, r._customizationMutation._nodeProbability}},
            {"Void mutations", {r._voidMutation._nodeProbability}},
            {"Extend gene mutations", {r._extendGeneMutation._geneProbability}},
            {"Add node mutations", {r._addNodeMutation._nodeProbability}},
            {"Trim gene mutations", {r._trimGeneMutation._geneProbability}},
            {"Delete node mutations", {r._deleteNodeMutation._nodeProbability}},
            {"Add gene mutations", {r._addGeneMutation._geneProbability}},
            {"Duplicate gene mutations", {r._duplicateGeneMutation._geneProbability}},
            {"Delete gene mutations", {r._deleteGeneMutation._geneProbability}},
            {"Swap gene mutations", {r._swapGeneMutation._geneProbability}},
            {"Copy node section mutations", {r._copyNodeSectionMutation._geneProbability}},
            {"Move node section mutations", {r._moveNodeSectionMutation._geneProbability}},
            {"Roll out gene mutations", {r._rollOutGeneMutation._geneProbability}},
            {"Compact gene mutations", {r._compactGeneMutation._geneProbability}},
            {"Constructor", {r._constructorMutation1._nodeProbability, r._constructorMutation2._nodeProbability}},
        };
    }
}

void MutationRatesWidget::process(MutationRatesDesc& mutationRates, float textWidth, bool disabled)
{
    auto tooltip = getTooltipText(HelpTextId::MutationRatesEditor);
    auto numActiveKinds = 0;
    std::string activeKindsText;
    for (auto const& [label, probabilities] : getKindProbabilities(mutationRates)) {
        std::string values;
        for (auto probability : probabilities) {
            if (probability > 0) {
                // The separator depends on the text so far and not on the index: the probabilities
                // 0 and 0.2 give one value without a leading comma.
                values += values.empty() ? "" : ", ";
                values += StringHelper::formatFloat(probability, 5);
            }
        }
        // A kind counts once, however many of its records are active: 0.1 and 0.2 add one line
        // with two values and raise the count by 1.
        if (!values.empty()) {
            ++numActiveKinds;
            activeKindsText += "\n";
            activeKindsText += label;
            activeKindsText += ": ";
            activeKindsText += values;
        }
    }
    // With no active kind the tooltip keeps just its general help text.
    if (numActiveKinds > 0) {
        tooltip += "\n\nActive mutation types:";
        tooltip += activeKindsText;
    }

    ImGui::BeginDisabled(disabled);
    auto buttonText = "Edit (" + std::to_string(numActiveKinds) + " active)";
    if (KivoGui::ParameterButton({.buttonText = buttonText, .name = "Mutation rates", .textWidth = textWidth, .tooltip = tooltip})) {
        // The callback holds a reference to the caller's record and runs in a later frame, so the
        // record must stay alive and in place until the dialog is closed.
        _dialog.open(mutationRates, [&mutationRates](MutationRatesDesc const& adopted) { mutationRates = adopted; });
    }
    ImGui::EndDisabled();

    // Comes after the disabled block, so that state does not reach the dialog, and after the
    // button, so a press opens the popup in the same frame. Rates adopted here appear in the
    // summary on the next call.
    _dialog.process();
}
