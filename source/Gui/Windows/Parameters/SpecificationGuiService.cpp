/*
 * Turns the parameter specification into ImGui widgets. createWidgetsForParameters filters the
 * specification, lays its groups out in columns and passes the entries of each open group to
 * createWidgetsForGroup, which picks a builder by value kind. The expert toggles drawn by
 * createWidgetsForExpertToggles decide which expert groups appear, as both work on the parameters
 * handed in. Filter results and the last seen toggle values outlive a call in members of the
 * single instance; the toggle values are keyed by ImGui id, so they depend on the id stack of the
 * caller.
 */
#include "SpecificationGuiService.h"

#include <variant>

#include <imgui.h>

#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/SpecificationFilterService.h"
#include "Data/Parameters/SpecificationService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/FlowTableLayout.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto constexpr ExpertGroupLabelPrefix = "Expert settings: ";
    auto constexpr GroupColumnWidth = 550.0f;
    auto constexpr ExpertCheckboxRoom = 26.0f;

    // Joins several lambdas into one visitor for std::visit. The using declaration brings all call
    // operators into one overload set; without it a call would be ambiguous between the base
    // classes.
    template <typename... Visitors>
    struct Overloaded : Visitors...
    {
        using Visitors::operator()...;
    };
}

SpecificationGuiService const& SpecificationGuiService::get()
{
    // Created on the first call and shared by all callers, and so are its caches.
    static SpecificationGuiService const instance;
    return instance;
}

void SpecificationGuiService::createWidgetsForParameters(
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto const& spec = SimulationParameters::getSpec();
    // The lambda runs only when the filter is not in the cache. The cache key is the filter alone,
    // so the lambda must not depend on anything else that varies, such as the location.
    auto filteredSpec = getFilteredSpec(filter, [&] { return SpecificationFilterService::get().filterSpec(spec, filter); });
    auto locationType = LocationHelper::get().getLocationType(orderNumber, parameters);
    auto const& specService = SpecificationService::get();
    auto const& style = ImGui::GetStyle();

    FlowTableLayout layout(GroupColumnWidth, 0);
    if (!layout.begin()) {
        return;
    }
    for (auto const& group : filteredSpec.groups) {
        if (!specService.isGroupAvailable(group, locationType)) {
            continue;
        }
        auto current = true;
        auto label = group.name;
        if (group.expertToggle) {
            // The toggle is read from the base parameters, so one switch shows or hides the group
            // at every location.
            current = *specService.getBaseMemberRef(group.expertToggle, parameters);
            label = ExpertGroupLabelPrefix + group.name;
        }

        ImGui::PushID(label.c_str());
        // The id depends on the whole ImGui id stack, so the same group drawn under different
        // parent ids keeps separate last values.
        auto id = ImGui::GetID("");
        auto lastIt = _lastExpertToggleValues.find(id);
        // A group not seen before counts as switched on, so a group that is on at its first
        // drawing does not flash. After off and on again, last is false and current true for one
        // call; the next call finds both true.
        auto last = lastIt != _lastExpertToggleValues.end() ? lastIt->second : true;
        auto changed = last != current;  // flashes the header of an expert group just switched on
        // Stored before the early exit below, since otherwise the off state would be lost and
        // switching on would go unnoticed.
        _lastExpertToggleValues[id] = current;
        if (!current) {
            ImGui::PopID();
            continue;
        }

        // Remembered in a variable so that BeginGroup and EndGroup stay paired.
        auto inLaterColumn = layout.getColumnIndex() > 0;
        if (inLaterColumn) {
            ImGui::Dummy({style.FramePadding.x, 0});
            ImGui::SameLine();
            // The dummy and SameLine shift only the first line; the group makes the following
            // lines start at the same indented position.
            ImGui::BeginGroup();
        }
        KivoGui::TreeNodeParameters nodeParameters{.text = label, .rank = 1, .defaultOpen = true, .highlighted = changed};
        if (filter.text) {
            nodeParameters.highlightText = filter.text;
        }
        if (KivoGui::BeginTreeNode(nodeParameters)) {
            createWidgetsForGroup(group.parameters, true, parameters, origParameters, orderNumber, filter);
        }
        // Called whether or not the node is open, unlike TreePop in plain ImGui.
        KivoGui::EndTreeNode();
        if (inLaterColumn) {
            ImGui::EndGroup();
        }
        ImGui::Dummy({0, style.FramePadding.y});
        layout.next();
        ImGui::PopID();
    }
    layout.end();
}

void SpecificationGuiService::createWidgetsForExpertToggles(SimulationParameters& parameters, SimulationParameters& origParameters) const
{
    auto const& specService = SpecificationService::get();
    auto const& styleService = GuiStyleService::get();
    // The available width is in scaled units, so the room for the checkbox is scaled before
    // subtracting, and scaleInverse below converts the result back for the text width.
    auto width = ImGui::GetContentRegionAvail().x - styleService.scale(ExpertCheckboxRoom);
    for (auto const& group : SimulationParameters::getSpec().groups) {
        if (!group.expertToggle) {
            continue;
        }
        // Points into the parameters passed in, so a click changes the caller's copy directly.
        auto value = specService.getBaseMemberRef(group.expertToggle, parameters);
        auto reference = specService.getBaseMemberRef(group.expertToggle, origParameters);
        KivoGui::CheckboxParameters checkboxParameters{.name = group.name, .textWidth = styleService.scaleInverse(width), .defaultValue = reference};
        checkboxParameters.tooltip = group.tooltip;
        KivoGui::Checkbox(checkboxParameters, value);
    }
}

void SpecificationGuiService::createWidgetsForGroup(
    std::vector<ParameterSpec> const& entries,
    bool enabled,
    SimulationParameters& parameters,
    SimulationParameters& origParameters,
    int orderNumber,
    ParametersFilter const& filter) const
{
    auto locationType = LocationHelper::get().getLocationType(orderNumber, parameters);
    auto const& specService = SpecificationService::get();
    // The id is the position among all entries, so an entry keeps its id (and its matrix dialog) when entries
    // before it are missing at this location.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        auto const& entry = entries[i];
        if (!specService.isAvailable(entry, locationType)) {
            continue;
        }
        ImGui::PushID(i);
        // One lambda per value kind: a kind without a builder does not compile.
        std::visit(
            Overloaded{
                [&](BoolSpec const&) { createWidgetsForBoolSpec(entry, enabled, parameters, origParameters, orderNumber, filter); },
                [&](IntSpec const&) { createWidgetsForIntSpec(entry, enabled, parameters, origParameters, orderNumber, filter); },
                [&](FloatSpec const&) { createWidgetsForFloatSpec(entry, enabled, parameters, origParameters, orderNumber, filter); },
                [&](Float2Spec const&) { createWidgetsForFloat2Spec(entry, enabled, parameters, origParameters, orderNumber, filter); },
                [&](Char64Spec const&) { createWidgetsForChar64Spec(entry, enabled, parameters, origParameters, orderNumber, filter); },
                [&](AlternativeSpec const&) { createWidgetsForAlternativeSpec(entry, enabled, parameters, origParameters, orderNumber, filter); },
                [&](ColorPickerSpec const&) { createWidgetsForColorPickerSpec(entry, enabled, parameters, origParameters, orderNumber, filter); },
                [&](ColorTransitionRulesSpec const&) {
                    createWidgetsForColorTransitionRulesSpec(entry, enabled, parameters, origParameters, orderNumber, filter);
                },
            },
            entry.valueSpec);
        ImGui::PopID();
    }
}

template <typename Function>
ParametersSpec SpecificationGuiService::getFilteredSpec(ParametersFilter const& filter, Function const& filterFunction) const
{
    // A hit returns a copy, so the caller's specification stays valid when the entry is evicted
    // later.
    if (auto it = _filteredSpecCache.find(filter); it != _filteredSpecCache.end()) {
        return it->second;
    }
    // Runs outside the try block, so an exception from the filtering itself reaches the caller.
    auto result = filterFunction();
    // A cache that cannot grow only costs the filtering again next time.
    try {
        if (_filteredSpecCache.size() >= FilteredSpecCacheCapacity) {
            // Evicts before inserting: at 10000 entries the oldest goes, leaving 9999, and the new
            // one makes it 10000 again. The list element serves as the key here, so it may be
            // popped only afterwards.
            _filteredSpecCache.erase(_filterInsertionOrder.front());
            _filterInsertionOrder.pop_front();
        }
        auto [it, inserted] = _filteredSpecCache.insert_or_assign(filter, result);
        // Only a new key is appended, which keeps each filter in the list at most once.
        if (inserted) {
            _filterInsertionOrder.push_back(filter);
        }
    } catch (std::bad_alloc const&) {
    }
    // The cache received a copy, so the result is complete even if storing it failed.
    return result;
}
