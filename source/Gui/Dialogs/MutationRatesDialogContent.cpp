/*
 * Draws the popup's content from a list of groups that is rebuilt on every call. Each group holds
 * a title and drawing functions for its cells; an outer flow layout places the groups and an inner
 * one the cells of a group. The sliders write straight into _mutationRates through field pointers,
 * so there is no separate step that collects the input. The button row then hands that working
 * copy to the owner, drops it, or exchanges it with the copy shared by all dialogs.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"

#include "MutationRatesDialog.h"

// The body of the mutation rates dialog: one group per mutation kind in a flow of columns, and below the
// scrolling area the row of "Adopt", "Cancel", "Copy" and "Paste".

namespace
{
    // One slider of a kind with a single record; its range and number format are fixed in
    // processSingleRates.
    struct SingleRate
    {
        char const* label;
        // Points into the dialog's working copy, which the slider changes directly.
        float* field;
        HelpTextId tooltipId;
    };

    // The body of a kind with one rate record.
    void processSingleRates(std::string const& id, std::initializer_list<SingleRate> rates)
    {
        // The id separates sliders with the same label in different groups: "Node probability"
        // occurs under "CTMM", "CTM" and others. Within one call the labels have to differ, since
        // all its sliders share the id.
        if (KivoGui::BeginTreeNode({.text = "Mutation rate", .rank = 1, .defaultOpen = true})) {
            for (auto const& rate : rates) {
                KivoGui::SliderFloat(
                    {.name = rate.label,
                     .id = id,
                     .min = 0,
                     .max = 1,
                     .format = "%.5f",
                     .logarithmic = true,
                     .textWidth = 195,
                     .tooltip = getTooltipText(rate.tooltipId)},
                    rate.field);
            }
        }
        // Called for a collapsed node as well, hence outside the if.
        KivoGui::EndTreeNode();
    }

    // Shown after the hover delay, also over the disabled "Paste".
    void showDelayedTooltip(std::string const& text)
    {
        // No item is passed, so the tooltip belongs to the item submitted last and the call has to
        // follow its button directly.
        KivoGui::TooltipParameters tooltip;
        tooltip.text = text;
        tooltip.delayed = true;
        // Without this flag ImGui does not report a disabled item as hovered.
        tooltip.hoverFlags = ImGuiHoveredFlags_AllowWhenDisabled;
        KivoGui::Tooltip(tooltip);
    }

    // One mutation kind: its heading and the functions that draw its cells.
    struct Group
    {
        char const* title;
        std::vector<std::function<void()>> cells;  // one per inner cell
    };
}

void MutationRatesDialog::processContent()
{
    // The cell functions capture this reference and run before the method returns, so they do not
    // outlive it.
    auto& r = _mutationRates;
    // Kinds with two rate records get two cells, the others one. The order here is the order on
    // screen, and the widget's summary lists the kinds in the same order. A new kind needs an
    // entry in both places and in the settings table.
    std::vector<Group> groups = {
        {"Connection weight mutations",
         {[&] { processConnectionMutation("Mutation rate 1", "CMR1", r._connectionMutation1); },
          [&] { processConnectionMutation("Mutation rate 2", "CMR2", r._connectionMutation2); }}},
        {"Neuron mutations",
         {[&] { processNeuronMutation("Mutation rate 1", "NMR1", r._neuronMutation1); },
          [&] { processNeuronMutation("Mutation rate 2", "NMR2", r._neuronMutation2); }}},
        {"Cell type property mutations",
         {[&] { processCellTypePropertiesMutation("Mutation rate 1", "CTPM1", r._cellTypePropertiesMutation1); },
          [&] { processCellTypePropertiesMutation("Mutation rate 2", "CTPM2", r._cellTypePropertiesMutation2); }}},
        {"Geometry mutations",
         {[&] { processGeometryMutation("Mutation rate 1", "GEOM1", r._geometryMutation1); },
          [&] { processGeometryMutation("Mutation rate 2", "GEOM2", r._geometryMutation2); }}},
        {"Cell type mode mutations", {[&] {
             processSingleRates("CTMM", {{"Node probability", &r._cellTypeModeMutation._nodeProbability, HelpTextId::MutationCellTypeMode}});
         }}},
        {"Cell type mutations", {[&] {
             processSingleRates("CTM", {{"Node probability", &r._cellTypeMutation._nodeProbability, HelpTextId::MutationCellTypeReplacement}});
         }}},
        {"Customization mutations", {[&] {
             // Two independent probabilities of one record share a cell and an id; their labels
             // tell them apart.
             processSingleRates(
                 "CUM",
                 {{"Genome probability", &r._customizationMutation._genomeProbability, HelpTextId::MutationGenomeColorReplacement},
                  {"Node probability", &r._customizationMutation._nodeProbability, HelpTextId::MutationNodeColorReplacement}});
         }}},
        {"Void mutations", {[&] {
             processSingleRates("VM", {{"Node probability", &r._voidMutation._nodeProbability, HelpTextId::MutationVoidToggle}});
         }}},
        {"Extend gene mutations", {[&] {
             processSingleRates("EXGM", {{"Gene probability", &r._extendGeneMutation._geneProbability, HelpTextId::MutationNodeAppending}});
         }}},
        {"Add node mutations", {[&] {
             processSingleRates("ADNM", {{"Node probability", &r._addNodeMutation._nodeProbability, HelpTextId::MutationNodeInsertion}});
         }}},
        {"Trim gene mutations", {[&] {
             processSingleRates("TRGM", {{"Gene probability", &r._trimGeneMutation._geneProbability, HelpTextId::MutationEndNodeRemoval}});
         }}},
        {"Delete node mutations", {[&] {
             processSingleRates("DLNM", {{"Node probability", &r._deleteNodeMutation._nodeProbability, HelpTextId::MutationNodeRemoval}});
         }}},
        {"Add gene mutations", {[&] {
             processSingleRates("ADGM", {{"Gene probability", &r._addGeneMutation._geneProbability, HelpTextId::MutationGeneCreation}});
         }}},
        {"Duplicate gene mutations", {[&] {
             processSingleRates("DPGM", {{"Gene probability", &r._duplicateGeneMutation._geneProbability, HelpTextId::MutationGeneDuplication}});
         }}},
        {"Delete gene mutations", {[&] {
             processSingleRates("DLGM", {{"Gene probability", &r._deleteGeneMutation._geneProbability, HelpTextId::MutationGeneDeletion}});
         }}},
        {"Swap gene mutations", {[&] {
             processSingleRates("SWGM", {{"Gene probability", &r._swapGeneMutation._geneProbability, HelpTextId::MutationGeneSwap}});
         }}},
        {"Copy node section mutations", {[&] {
             processSingleRates("CNSM", {{"Gene probability", &r._copyNodeSectionMutation._geneProbability, HelpTextId::MutationSectionCopy}});
         }}},
        {"Move node section mutations", {[&] {
             processSingleRates("MNSM", {{"Gene probability", &r._moveNodeSectionMutation._geneProbability, HelpTextId::MutationSectionMove}});
         }}},
        {"Roll out gene mutations", {[&] {
             processSingleRates("ROGM", {{"Gene probability", &r._rollOutGeneMutation._geneProbability, HelpTextId::MutationRollOut}});
         }}},
        {"Compact gene mutations", {[&] {
             processSingleRates("CPGM", {{"Gene probability", &r._compactGeneMutation._geneProbability, HelpTextId::MutationCompaction}});
         }}},
        {"Constructor mutations",
         {[&] { processConstructorMutation("Mutation rate 1", "COM1", r._constructorMutation1); },
          [&] { processConstructorMutation("Mutation rate 2", "COM2", r._constructorMutation2); }}},
    };

    // A negative height leaves that much room below the child, here for the separator and the
    // buttons. With 300 pixels available and a scale factor of 1, the child is 250 high.
    if (ImGui::BeginChild("MutationRateContent", {0, -GuiStyleService::get().scale(50.0f)})) {
        FlowTableLayout outerLayout(620.0f, 0);
        if (outerLayout.begin()) {
            for (auto const& group : groups) {
                if (KivoGui::BeginTreeNode({.text = group.title, .rank = 2, .defaultOpen = true, .highlighted = false})) {
                    // The 2 matches the largest number of cells in a group. The layout is created
                    // anew for each group, so cells of different groups do not mix.
                    FlowTableLayout innerLayout(300.0f, 2);
                    if (innerLayout.begin()) {
                        for (auto const& cell : group.cells) {
                            cell();
                            innerLayout.next();
                        }
                        innerLayout.end();
                    }
                }
                KivoGui::EndTreeNode();
                // Outside the if, so a collapsed group also takes up its own place in the outer
                // layout.
                outerLayout.next();
            }
            outerLayout.end();
        }
    }
    // ImGui requires EndChild even when BeginChild returns false.
    ImGui::EndChild();
    KivoGui::Separator();
    // Placed after the child, so the buttons stay visible while the groups scroll.
    processButtons();
}

void MutationRatesDialog::processButtons()
{
    if (KivoGui::Button("Adopt")) {
        // Calling an empty std::function would throw, so a dialog opened without a callback just
        // closes.
        if (_adoptCallback) {
            _adoptCallback(_mutationRates);
        }
        _popup.close();
    }
    // Refers to the item submitted last and must therefore stay directly behind "Adopt".
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        // The edited working copy is left as it is; the next open overwrites it.
        _popup.close();
    }

    // "Copy" and "Paste" end flush with the right edge.
    ImGui::SameLine();
    auto const& style = ImGui::GetStyle();
    // Each button is its text plus the frame padding on both sides, which gives four paddings for
    // two buttons, and one item spacing lies between them. With padding 4, texts of 30 and 36 and
    // spacing 8 this is 16 + 30 + 36 + 8 = 90.
    auto buttonsWidth = 4 * style.FramePadding.x + ImGui::CalcTextSize("Copy").x + ImGui::CalcTextSize("Paste").x + style.ItemSpacing.x;
    // With 300 left and a width of 90 the cursor moves 210 to the right. The lower bound of 0
    // keeps it from moving back over "Cancel" in a narrow popup.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - buttonsWidth));
    if (KivoGui::Button("Copy")) {
        // Takes the rates as currently edited, adopted or not. They go into the static member, not
        // into the system clipboard.
        _copiedMutationRates = _mutationRates;
        NotificationOverlay::get().showMessage("Mutation rates copied", false);
    }
    showDelayedTooltip("Copy all mutation rates to the clipboard");

    ImGui::SameLine();
    // Checked after "Copy" has been handled, so a first copy enables "Paste" in the same frame.
    // The dereference below relies on this: a disabled button cannot be pressed while the optional
    // is empty.
    ImGui::BeginDisabled(!_copiedMutationRates.has_value());
    if (KivoGui::Button("Paste")) {
        // Replaces the whole working copy; the owner's rates still change only on "Adopt".
        _mutationRates = *_copiedMutationRates;
        NotificationOverlay::get().showMessage("Mutation rates pasted", false);
    }
    showDelayedTooltip("Paste all mutation rates from the clipboard");
    ImGui::EndDisabled();
}
