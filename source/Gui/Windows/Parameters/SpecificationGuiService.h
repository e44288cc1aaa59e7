#pragma once

#include <list>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "Data/Parameters/ParametersFilter.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Gui/Widgets/ColorMatrixDialog.h"

// Generates the parameter editor of one location from the parameter specification: one collapsible section
// per group that has entries at the location, one widget row per entry, drawn on the caller's working copy.
// The reference parameters supply the revert values. Callers compare the working copy with its state before
// drawing and write it back themselves; this service never talks to the simulation except for the world size
// of world-size bounds. Main thread only.
class SpecificationGuiService
{
public:
    static SpecificationGuiService const& get();

    void
    createWidgetsForParameters(SimulationParameters& parameters, SimulationParameters& origParameters, int orderNumber, ParametersFilter const& filter) const;

    // One checkbox per expert group of the whole specification, neither filtered nor location dependent.
    void createWidgetsForExpertToggles(SimulationParameters& parameters, SimulationParameters& origParameters) const;

private:
    SpecificationGuiService() = default;

    void createWidgetsForGroup(
        std::vector<ParameterSpec> const& entries,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;

    template <typename Function>
    ParametersSpec getFilteredSpec(ParametersFilter const& filter, Function const& filterFunction) const;

    // The builders of the value kinds, in the order of the kinds; enabled is false below a switched-off alternative.
    void createWidgetsForBoolSpec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;
    void createWidgetsForIntSpec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;
    void createWidgetsForFloatSpec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;
    void createWidgetsForFloat2Spec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;
    void createWidgetsForChar64Spec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;
    void createWidgetsForAlternativeSpec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;
    void createWidgetsForColorPickerSpec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;
    void createWidgetsForColorTransitionRulesSpec(
        ParameterSpec const& entry,
        bool enabled,
        SimulationParameters& parameters,
        SimulationParameters& origParameters,
        int orderNumber,
        ParametersFilter const& filter) const;

    template <typename T>
    ColorMatrixDialog<T>& getMatrixDialog(std::unordered_map<ImGuiID, ColorMatrixDialog<T>>& dialogs) const;

    static constexpr size_t FilteredSpecCacheCapacity = 10000;

    mutable std::unordered_map<ParametersFilter, ParametersSpec> _filteredSpecCache;
    mutable std::list<ParametersFilter> _filterInsertionOrder;  // oldest first: eviction ignores lookups
    mutable std::unordered_map<ImGuiID, bool> _lastExpertToggleValues;
    mutable std::unordered_map<ImGuiID, ColorMatrixDialog<bool>> _boolMatrixDialogs;
    mutable std::unordered_map<ImGuiID, ColorMatrixDialog<int>> _intMatrixDialogs;
    mutable std::unordered_map<ImGuiID, ColorMatrixDialog<float>> _floatMatrixDialogs;
};
