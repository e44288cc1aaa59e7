/*
 * Draws two sections of a cell, the constructor and the neural activity, both collapsed at first.
 * The constructor rows edit the description directly, apart from those whose widget needs another
 * form of the value, such as an index instead of a count. The activity section brings its two
 * lists to the needed length before it hands out pointers to their elements.
 */
#include <algorithm>

#include "Data/Description/DisplayNames.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"
#include "InspectionRows.h"
#include "InspectionWindow.h"

using InspectionRows::TextWidth;

namespace
{
    // Must agree with the list of values given to the switcher in processConstructorPart, whose
    // highest index is MaxBranches - 1.
    constexpr int MaxBranches = 6;
    constexpr size_t SignalChannels = 8;
    constexpr size_t MemoryNeurons = 4;

    // Draws one slider per value, labelled with the zero-based index, so eight signals run from
    // "Signal #0" to "Signal #7". Each slider covers -2 to 2.
    void processActivitySliders(std::string const& label, std::vector<float>& values, size_t count, HelpTextId helpTextId)
    {
        // Fills a short or empty list with zeros, as values.at would throw otherwise. A longer
        // list keeps its surplus entries, which get no slider. Resizing comes before the loop
        // because it can move the elements whose addresses the sliders receive.
        if (values.size() < count) {
            values.resize(count, 0.0f);
        }
        for (size_t index = 0; index < count; ++index) {
            KivoGui::SliderFloat(
                {.name = label + std::to_string(index),
                 .min = -2.0f,
                 .max = 2.0f,
                 .format = "%.2f",
                 .textWidth = TextWidth,
                 .tooltip = getTooltipText(helpTextId)},
                &values.at(index));
        }
    }
}

void _InspectionWindow::processConstructorPart(ConstructorDesc& constructor, std::optional<GenomeDesc> const& genome)
{
    if (KivoGui::BeginTreeNode({.text = "Constructor", .rank = 1, .defaultOpen = false})) {
        KivoGui::InputOptionalInt(
            {.name = "Auto trigger interval", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ConstructorAutoTriggerInterval)},
            constructor._autoTriggerInterval);
        KivoGui::InputFloat(
            {.name = "Construction angle", .step = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ConstructorAngle)},
            constructor._constructionAngle);
        // Copied to an int for the picker and cast back on a pick, which relies on
        // ProvideEnergyNames being ordered like ProvideEnergy.
        int provideEnergy = constructor._provideEnergy;
        if (InspectionRows::pickOtherItem(
                {.name = "Provide energy",
                 .textWidth = TextWidth,
                 .values = InspectionRows::toItems(ProvideEnergyNames),
                 .tooltip = getTooltipText(HelpTextId::ConstructorEnergyProvision)},
                provideEnergy)) {
            constructor._provideEnergy = static_cast<ProvideEnergy>(provideEnergy);
        }
        KivoGui::InputFloat(
            {.name = "Reserved energy",
             .step = 1.0f,
             .format = "%.2f",
             .textWidth = TextWidth,
             .tooltip = getTooltipText(HelpTextId::ConstructorEnergyReserve)},
            constructor._reservedEnergy);
        KivoGui::Checkbox(
            {.name = "Separation", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ConstructorSeparation)}, &constructor._separation);
        // The switcher counts from 0 and the branches from 1: 3 branches become option 2 and
        // return as 3. The clamp keeps the index within the six options; a count of 0 would
        // otherwise give -1.
        auto branchOption = std::clamp(constructor._numBranches - 1, 0, MaxBranches - 1);
        // Locked while separation is on. The checkbox stands above, so ticking it locks this row
        // within the same frame.
        KivoGui::Switcher(
            {.name = "Number of branches",
             .textWidth = TextWidth,
             .disabled = constructor._separation,
             .values = {"1", "2", "3", "4", "5", "6"},
             .tooltip = getTooltipText(HelpTextId::ConstructorBranches)},
            &branchOption);
        // Assigned without asking whether the user changed it: for 1 to 6 the integer round trip
        // is exact, so an untouched row does not alter the constructor.
        constructor._numBranches = branchOption + 1;
        KivoGui::InputInt(
            {.name = "Concatenations", .textWidth = TextWidth, .infinity = true, .tooltip = getTooltipText(HelpTextId::ConstructorRepetitions)},
            constructor._numConcatenations);
        // The same row that the injector uses, here working on the constructor's own gene index.
        processGeneIndex(genome, constructor._geneIndex, HelpTextId::ConstructorGeneIndex);
    }
    KivoGui::EndTreeNode();
}

void _InspectionWindow::processSignals(CellDesc& cell)
{
    if (KivoGui::BeginTreeNode({.text = "Neural activity", .rank = 1, .defaultOpen = false})) {
        // Signals and memory have lists and lengths of their own, eight and four, but share the
        // slider code.
        processActivitySliders("Signal #", cell._neuralActivity._signals, SignalChannels, HelpTextId::SignalChannelValue);
        processActivitySliders("Mem #", cell._neuralActivity._memory, MemoryNeurons, HelpTextId::MemoryNeuronValue);
    }
    KivoGui::EndTreeNode();
}
