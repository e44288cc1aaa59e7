/*
 * Builds the tool definitions through which a client reads and changes simulation parameters, and
 * implements their handlers. Each handler copies the current parameters from SimulationFacade,
 * turns the "location" and "group" or "path" arguments into a spec entry, and answers with compact
 * JSON or a short sentence. Writing handlers edit the local copy and hand it back as a whole at
 * the end, so an exception thrown on the way leaves the simulation as it was. The free functions
 * at the top serve the handlers with lookups, range output and index arithmetic. getTools also
 * fills _expertGroupNames, which enableExpertSettings later quotes in its error text, so it has to
 * run first for that text to be complete.
 */
#include "McpParameterTools.h"

#include <algorithm>
#include <stdexcept>

#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/ParametersAccessService.h"
#include "Data/Parameters/ParametersValidationService.h"
#include "Data/Parameters/SpecificationService.h"
#include "Engine/Interface/ParametersEdit.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Network/McpArguments.h"

#include "McpParameterValueJson.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"

namespace
{
    // Bounds the "color" and "target_color" arguments to 0 to 9 and is the row length of a
    // flattened color matrix in setIndices.
    int constexpr NumColors = 10;
    auto constexpr LocationDescription = "Location number from list_locations: 0 = base parameters (default), higher numbers = layers and radiation sources";

    // Ends the current tool call by exception. The noreturn attribute lets resolveEntryOrFail
    // finish with a call to it instead of a return statement.
    [[noreturn]] void fail(std::string const& message)
    {
        throw std::invalid_argument(message);
    }

    // These names appear both in the JSON results and in error texts, so clients may match on
    // them. The return after the switch is only reached for a value that has no enumerator.
    std::string locationTypeName(LocationType type)
    {
        switch (type) {
        case LocationType::Base:
            return "base";
        case LocationType::Layer:
            return "layer";
        case LocationType::Source:
            return "radiation_source";
        }
        return "base";
    }

    // The returned words are the same ones the set_parameters description uses to explain its
    // value formats. Renaming one here means changing that description too, or clients can no
    // longer connect a type with its format.
    std::string valueTypeName(ParameterValueType type)
    {
        switch (type) {
        case ParameterValueType::Bool:
            return "bool";
        case ParameterValueType::Int:
            return "integer";
        case ParameterValueType::Float:
            return "number";
        case ParameterValueType::Float2:
            return "vector";
        case ParameterValueType::Char64:
            return "text";
        case ParameterValueType::Alternative:
            return "option";
        case ParameterValueType::ColorPicker:
            return "color";
        case ParameterValueType::ColorTransitionRules:
            return "color_transition_rule";
        }
        return "number";
    }

    // The upper bound follows the parameters passed in: with 2 layers and 1 radiation source the
    // accepted range is 0 to 3. A missing argument yields 0, the base parameters.
    int readLocation(boost::json::object const& arguments, SimulationParameters const& parameters)
    {
        return McpArguments::getOptionalInt(arguments, "location", 0, parameters.numLayers + parameters.numSources).value_or(0);
    }

    // The returned reference is dereferenced without a further check by the callers, which works
    // because an unknown name throws before the return.
    ParameterGroupSpec const& findGroupOrFail(std::string const& name)
    {
        auto group = ParametersAccessService::get().findGroup(name);
        if (!group) {
            fail("Unknown parameter group '" + name + "'. See list_parameter_groups.");
        }
        return *group;
    }

    // An empty result means that the group has no toggle at all, while false means that it has one
    // that is switched off. Callers leave out "expert_settings_enabled" only in the first case.
    std::optional<bool> getExpertToggle(ParameterGroupSpec const& group, SimulationParameters& parameters)
    {
        if (!group.expertToggle) {
            return std::nullopt;
        }
        return *SpecificationService::get().getBaseMemberRef(group.expertToggle, parameters);
    }

    // The schema states just the minimum, since the maximum depends on how many layers and sources
    // exist when the tool is called. readLocation applies that upper bound at call time.
    void addLocationProperty(boost::json::object& properties)
    {
        properties["location"] = McpArguments::createIntegerProperty(LocationDescription, 0);
    }

    // Replaces each occurrence of a three-byte sequence in a tooltip with a single '-'. All other
    // bytes are copied one at a time, so other multi-byte characters come through unchanged.
    std::string replaceIconCharacter(std::string const& text)
    {
        std::string_view const icon = "\xEF\x81\x94";
        std::string result;
        for (size_t position = 0; position < text.size();) {
            // Close to the end of the text substr returns fewer than three bytes, which compares
            // unequal, so a truncated sequence is copied as it stands. The loop condition keeps
            // position below the size, and substr therefore does not throw.
            if (std::string_view(text).substr(position, icon.size()) == icon) {
                result += '-';
                position += icon.size();
            } else {
                result += text[position++];
            }
        }
        return result;
    }

    // The lowest value the clamp lets through at the location, per color where the colors differ.
    boost::json::value
    getPublishedMin(FloatSpec const& spec, IntVector2D const& worldSize, SimulationParameters const& parameters, int location, size_t numColors)
    {
        auto const& validation = ParametersValidationService::get();
        boost::json::array perColor;
        for (int color = 0; color < static_cast<int>(numColors); ++color) {
            perColor.emplace_back(McpParameterValueJson::roundToSixDigits(validation.getFloatBounds(spec, worldSize, parameters, location, color).min));
        }
        // Equal minimums collapse to one number: 0, 0, 0 is published as 0, whereas 0, 0.5, 0
        // stays an array with one entry per color. Clients thus have to expect either form in
        // "min".
        if (std::all_of(perColor.begin(), perColor.end(), [&](boost::json::value const& each) { return each == perColor.front(); })) {
            return perColor.front();
        }
        return perColor;
    }

    // Adds "min" and "max" for integers, floats and vectors, and "options" for alternatives. Specs
    // of other kinds add nothing, so their entries carry no range. A bound may depend on the world
    // size and is resolved against the current one, which means the published range can change
    // with the simulation.
    void addRange(boost::json::object& result, ParameterSpec const& spec, SimulationParameters const& parameters, int location, size_t numColors)
    {
        auto worldSize = SimulationFacade::get()->getWorldSize();
        auto toPoint = [&](std::variant<RealVector2D, WorldSizeBound> const& bound) {
            auto point = resolveBound(bound, worldSize);
            return boost::json::array{McpParameterValueJson::roundToSixDigits(point.x), McpParameterValueJson::roundToSixDigits(point.y)};
        };
        auto toReal = [&](std::variant<float, WorldSizeBound> const& bound) { return McpParameterValueJson::roundToSixDigits(resolveBound(bound, worldSize)); };
        if (auto intSpec = std::get_if<IntSpec>(&spec.valueSpec)) {
            result["min"] = intSpec->min;
            result["max"] = intSpec->max;
        } else if (auto floatSpec = std::get_if<FloatSpec>(&spec.valueSpec)) {
            // The minimum is taken from the validation service because it can depend on the
            // location, the color and the other parameters. The maximum needs only the spec and
            // the world size.
            result["min"] = getPublishedMin(*floatSpec, worldSize, parameters, location, numColors);
            result["max"] = toReal(floatSpec->max);
        } else if (auto pointSpec = std::get_if<Float2Spec>(&spec.valueSpec)) {
            result["min"] = toPoint(pointSpec->min);
            result["max"] = toPoint(pointSpec->max);
        } else if (auto optionSpec = std::get_if<AlternativeSpec>(&spec.valueSpec)) {
            boost::json::array options;
            for (auto const& [name, entries] : optionSpec->alternatives) {
                options.emplace_back(boost::json::string(name));
            }
            result["options"] = std::move(options);
        }
    }

    // Remembers one entry of the "changes" array between writing it to the working copy and
    // reporting on it, since the report can only be made once all changes have been applied
    // together.
    struct AppliedChange
    {
        ParameterEntry entry;
        int location = 0;
        // The value as read back from the working copy right after it was stored, before the joint
        // correction of all changes.
        ParameterValue keptValue;
        // Positions in the flattened values that this change is still responsible for. A later
        // change to the same parameter and location takes over the positions it overwrites.
        std::vector<int> indices;
        std::vector<int> correctedIndices;  // given outside their bounds and written at the nearer bound
    };

    // Translates the color arguments into positions in the flattened values. For a matrix, color 3
    // with target color 4 gives 3 * 10 + 4 = 34, and color 3 alone gives the row 30 to 39. For a
    // value per color, color 3 gives just 3. Without a color every position is returned.
    std::vector<int> setIndices(ParameterValue const& value, std::optional<int> const& color, std::optional<int> const& targetColor)
    {
        std::vector<int> result;
        if (value.colorDependence == ColorDependence::None) {
            result.emplace_back(0);
        } else if (value.colorDependence == ColorDependence::Vector && color) {
            result.emplace_back(*color);
        } else if (value.colorDependence == ColorDependence::Matrix && color && targetColor) {
            result.emplace_back(*color * NumColors + *targetColor);
        } else if (value.colorDependence == ColorDependence::Matrix && color) {
            for (int i = 0; i < NumColors; ++i) {
                result.emplace_back(*color * NumColors + i);
            }
        } else {
            for (int i = 0; i < static_cast<int>(value.values.size()); ++i) {
                result.emplace_back(i);
            }
        }
        return result;
    }

    // Looks up the path for the type of the given location. If that fails, the other location
    // types are tried, so that the error can tell an unknown path from a known one used at the
    // wrong kind of location.
    ParameterEntry resolveEntryOrFail(std::string const& path, int location, LocationType type)
    {
        auto const& access = ParametersAccessService::get();
        if (auto entry = access.findEntry(path, type)) {
            return *entry;
        }
        std::vector<std::string> availableAt;
        for (auto otherType : {LocationType::Base, LocationType::Layer, LocationType::Source}) {
            if (otherType != type && access.findEntry(path, otherType)) {
                availableAt.emplace_back(locationTypeName(otherType));
            }
        }
        if (availableAt.empty()) {
            fail("Unknown parameter '" + path + "'. Paths have the form '<group>.<parameter>', see get_parameters.");
        }
        std::string joined;
        for (auto const& name : availableAt) {
            joined += joined.empty() ? "" : ", ";
            joined += name;
        }
        fail(
            "The parameter '" + path + "' is not available for location " + std::to_string(location) + " (" + locationTypeName(type) + "), only for: " + joined
            + ".");
    }
}

McpParameterTools& McpParameterTools::get()
{
    // Created on the first call and shared from then on, so the handlers see the _expertGroupNames
    // that getTools stored in this same instance.
    static McpParameterTools instance;
    return instance;
}

std::vector<McpTool> McpParameterTools::getTools()
{
    // Clearing first keeps a repeated call from listing the groups twice. The list must be
    // finished before the tools are created, because the description of enable_expert_settings
    // embeds it as text.
    _expertGroupNames.clear();
    for (auto const& group : SimulationParameters::getSpec().groups) {
        if (group.expertToggle) {
            // The separator carries the opening quote of the next name, so groups A and B give
            // 'A', 'B' and a single group gives 'A'.
            _expertGroupNames += _expertGroupNames.empty() ? "'" : ", '";
            _expertGroupNames += group.name;
            _expertGroupNames += '\'';
        }
    }

    McpToolFactory factory(*this);

    boost::json::object listProperties;
    addLocationProperty(listProperties);

    boost::json::object getProperties;
    getProperties["group"] = McpArguments::createStringProperty("Name of the parameter group, see list_parameter_groups");
    getProperties["include_descriptions"] = McpArguments::createBooleanProperty("Also return the description of each parameter. Default: false");
    addLocationProperty(getProperties);

    boost::json::object changeProperties;
    changeProperties["path"] = McpArguments::createStringProperty("Path of the parameter as returned by get_parameters, e.g. 'Physics: Motion.Friction'");
    changeProperties["value"] = McpArguments::createAnyProperty("New value, see the tool description for the format");
    changeProperties["color"] = McpArguments::createIntegerProperty("Only change the value of this color", 0, NumColors - 1);
    changeProperties["target_color"] = McpArguments::createIntegerProperty("Only change this column of a color matrix, requires 'color'", 0, NumColors - 1);
    changeProperties["enabled"] = McpArguments::createBooleanProperty("Activates or deactivates the parameter or the override by a layer");
    changeProperties["pinned"] = McpArguments::createBooleanProperty("Pins a relative radiation strength so that it is kept when other strengths change");
    // The location belongs to the single change and not to the call, so one call can edit the
    // base, several layers and sources together.
    addLocationProperty(changeProperties);
    boost::json::object setProperties;
    // Only "path" is required in a change. "value" stays optional because a change may merely
    // switch "enabled" or "pinned"; setParameters checks that at least one of the three is given.
    setProperties["changes"] = McpArguments::createArrayProperty(
        "Changes to apply", McpArguments::createObjectSchema(std::move(changeProperties), {"path"}), 1);

    boost::json::object expertProperties;
    expertProperties["group"] = McpArguments::createStringProperty("Name of the parameter group");
    expertProperties["enabled"] = McpArguments::createBooleanProperty("true to activate, false to deactivate");

    boost::json::object resetProperties;
    resetProperties["group"] = McpArguments::createStringProperty("Only reset this parameter group at all locations. Default: all parameters");

    std::vector<McpTool> result{
        factory.createSyncTool(
            "list_parameter_groups",
            "Lists the groups of simulation parameters that are available at a location together with their number of parameters. Start here "
            "to explore the simulation parameters.",
            std::move(listProperties),
            {},
            &McpParameterTools::listParameterGroups),
        factory.createSyncTool(
            "get_parameters",
            "Returns the simulation parameters of a group at a location with their paths, types, current values and valid ranges. 'colors' "
            "tells whether a parameter has one value per color or a color matrix (row = color, column = target color). 'enabled' (if present) "
            "tells whether the parameter is active; at layers it tells whether the layer overrides the base value.",
            std::move(getProperties),
            {"group"},
            &McpParameterTools::getParameters),
        factory.createSyncTool(
            "set_parameters",
            "Changes simulation parameters. All changes are applied together; if one of them is invalid, nothing is changed. Values outside the "
            "valid range are corrected and marked as adjusted.\n"
            "Value formats by type: bool, integer, number, vector [x, y], text, option (name of the option), color \"#rrggbb\", "
            "color_transition_rule {\"target_color\": 0-9, \"duration\": integer}. Parameters with infinity_allowed also accept \"infinity\".\n"
            "Parameters with one value per color take a single value for all colors, an array with one value per color, or a single value "
            "together with 'color'. Color matrices take a single value for all entries, an array of rows, a row together with 'color', or a "
            "single value together with 'color' and 'target_color'.\n"
            "Setting a value at a layer lets the layer override the base value unless 'enabled' is given.",
            std::move(setProperties),
            {"changes"},
            &McpParameterTools::setParameters),
        factory.createSyncTool(
            "enable_expert_settings",
            "Activates or deactivates a group of expert settings. Groups with expert settings: " + _expertGroupNames + ".",
            std::move(expertProperties),
            {"group", "enabled"},
            &McpParameterTools::enableExpertSettings),
        factory.createSyncTool(
            "reset_parameters",
            "Resets the simulation parameters to their reference values, i.e. the values that the revert buttons in KIVO restore. These are "
            "usually the values when the simulation or the parameter file was loaded.",
            std::move(resetProperties),
            {},
            &McpParameterTools::resetParameters),
    };
    // The location tools follow the five parameter tools in the returned list.
    for (auto& locationTool : getLocationTools()) {
        result.emplace_back(std::move(locationTool));
    }
    return result;
}

// Groups are filtered by the type of the location, while the parameter count is taken for the
// exact location.
McpToolResult McpParameterTools::listParameterGroups(boost::json::object const& arguments)
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto location = readLocation(arguments, parameters);
    auto type = LocationHelper::get().getLocationType(location, parameters);
    auto const& access = ParametersAccessService::get();

    boost::json::array groups;
    for (auto group : access.getGroups(type)) {
        boost::json::object entry;
        entry["name"] = group->name;
        entry["parameters"] = access.getEntries(*group, parameters, location).size();
        if (auto expert = getExpertToggle(*group, parameters)) {
            entry["expert_settings_enabled"] = *expert;
        }
        if (group->tooltip) {
            entry["description"] = *group->tooltip;
        }
        groups.emplace_back(std::move(entry));
    }
    boost::json::object result;
    result["location"] = location;
    result["location_type"] = locationTypeName(type);
    result["groups"] = std::move(groups);
    return textResult(McpArguments::toCompactJson(result));
}

McpToolResult McpParameterTools::getParameters(boost::json::object const& arguments)
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto groupName = McpArguments::getString(arguments, "group");
    auto location = readLocation(arguments, parameters);
    auto includeDescriptions = McpArguments::getOptionalBool(arguments, "include_descriptions").value_or(false);
    auto const& group = findGroupOrFail(groupName);
    auto type = LocationHelper::get().getLocationType(location, parameters);
    // A group can exist and still not apply to this type of location. Checking it here gives the
    // client an explicit error in place of a result without parameters.
    if (!SpecificationService::get().isGroupAvailable(group, type)) {
        fail("The group '" + group.name + "' is not available for location " + std::to_string(location) + " (" + locationTypeName(type) + ").");
    }

    auto const& access = ParametersAccessService::get();
    boost::json::array entries;
    for (auto const& entry : access.getEntries(group, parameters, location)) {
        auto value = access.getValue(entry, parameters, location);
        auto infinityAllowed = McpParameterValueJson::isInfinityAllowed(entry);
        boost::json::object object;
        object["path"] = entry.name;
        object["type"] = valueTypeName(access.getValueType(entry));
        object["value"] = McpParameterValueJson::valueToJson(value, infinityAllowed);
        // No "colors" field is written for a parameter that does not depend on colors, so its
        // absence means that there is one value for all of them.
        if (value.colorDependence == ColorDependence::Vector) {
            object["colors"] = "per_color";
        } else if (value.colorDependence == ColorDependence::Matrix) {
            object["colors"] = "color_matrix";
        }
        if (value.enabled) {
            object["enabled"] = *value.enabled;
        }
        if (value.pinned) {
            object["pinned"] = *value.pinned;
        }
        // The number of stored values tells addRange for how many of them to query the minimum.
        addRange(object, *entry.spec, parameters, location, value.values.size());
        if (infinityAllowed) {
            object["infinity_allowed"] = true;
        }
        if (includeDescriptions && entry.spec->tooltip) {
            object["description"] = replaceIconCharacter(*entry.spec->tooltip);
        }
        entries.emplace_back(std::move(object));
    }

    boost::json::object result;
    result["group"] = group.name;
    result["location"] = location;
    result["location_type"] = locationTypeName(type);
    if (auto expert = getExpertToggle(group, parameters)) {
        result["expert_settings_enabled"] = *expert;
    }
    result["parameters"] = std::move(entries);
    return textResult(McpArguments::toCompactJson(result));
}

// Works in three phases. Each change is checked and written to workingCopy, then the result is
// applied in one step, and finally the values are read back to report which were adjusted. An
// invalid change throws during the first phase, before the simulation has been touched, which is
// what makes the call all or nothing.
McpToolResult McpParameterTools::setParameters(boost::json::object const& arguments)
{
    auto changes = McpArguments::getObjects(arguments, "changes", 1);
    auto simulationFacade = SimulationFacade::get();
    auto original = simulationFacade->getSimulationParameters();
    auto workingCopy = original;
    auto const& access = ParametersAccessService::get();

    std::vector<AppliedChange> appliedChanges;
    for (auto const& change : changes) {
        auto location = readLocation(change, workingCopy);
        auto path = McpArguments::getString(change, "path");
        auto type = LocationHelper::get().getLocationType(location, workingCopy);
        auto entry = resolveEntryOrFail(path, location, type);

        // Reading from the working copy instead of the original lets changes build on each other:
        // setting color 1 and then color 2 of the same parameter in one call keeps both.
        auto value = access.getValue(entry, workingCopy, location);
        auto jsonValue = change.find("value");
        auto color = McpArguments::getOptionalInt(change, "color", 0, NumColors - 1);
        auto targetColor = McpArguments::getOptionalInt(change, "target_color", 0, NumColors - 1);
        auto enabled = McpArguments::getOptionalBool(change, "enabled");
        auto pinned = McpArguments::getOptionalBool(change, "pinned");

        if (jsonValue == change.end() && !enabled && !pinned) {
            fail("The change of '" + entry.name + "' needs 'value', 'enabled' or 'pinned'.");
        }
        if (color && value.colorDependence == ColorDependence::None) {
            fail("The parameter '" + entry.name + "' does not depend on colors.");
        }
        // A target color picks a column and is meaningless without the row given by "color", so it
        // is rejected for anything but a matrix with a color.
        if (targetColor && (!color || value.colorDependence != ColorDependence::Matrix)) {
            fail("'target_color' requires 'color' and a color matrix parameter ('" + entry.name + "').");
        }

        // Both lists stay empty when a change has no "value". Such a change is then reported with
        // "adjusted" false, since there is no position to compare.
        std::vector<int> indices;
        std::vector<int> correctedIndices;
        if (jsonValue != change.end()) {
            correctedIndices = McpParameterValueJson::applyJson(jsonValue->value(), entry, color, targetColor, simulationFacade->getWorldSize(), value);
            indices = setIndices(value, color, targetColor);
            // Giving a value at a layer switches its override on, as otherwise the new value would
            // be stored without taking effect. An explicit "enabled" in the same change has
            // priority, so a value can be prepared while the override stays off.
            if (type == LocationType::Layer && value.enabled && !enabled) {
                value.enabled = true;
            }
        }
        if (enabled) {
            value.enabled = *enabled;
        }
        if (pinned) {
            value.pinned = *pinned;
        }
        access.setValue(entry, workingCopy, location, value);

        // Passes responsibility for overwritten positions to the newer change. If the first change
        // sets all ten colors and the second sets color 3, the first keeps 0 to 2 and 4 to 9, and
        // an adjustment at 3 is reported for the second only.
        for (auto& earlier : appliedChanges) {
            if (earlier.entry.name == entry.name && earlier.location == location) {
                std::erase_if(earlier.indices, [&](int index) { return std::find(indices.begin(), indices.end(), index) != indices.end(); });
            }
        }
        // The value is read back rather than taken from the local variable, so that a difference
        // caused merely by storing it does not count as an adjustment.
        appliedChanges.emplace_back(AppliedChange{entry, location, access.getValue(entry, workingCopy, location), indices, correctedIndices});
    }

    // Has to stay between the two loops: the report compares the working copy after this call with
    // the values kept before it.
    applyEditedParameters(workingCopy, original);

    bool anyAdjusted = false;
    boost::json::array changed;
    for (auto const& applied : appliedChanges) {
        // Read from the final state, so two changes to the same parameter and location both report
        // the same resulting value.
        auto clamped = access.getValue(applied.entry, workingCopy, applied.location);
        // A position counts as adjusted for either of two reasons: its input was already moved to
        // a bound while the JSON was applied, or its stored value differs after the joint
        // correction. Only positions still in indices are examined, which is why correctedIndices
        // needs no trimming when a later change overwrites some of them.
        bool adjusted = std::any_of(applied.indices.begin(), applied.indices.end(), [&](int index) {
            return std::find(applied.correctedIndices.begin(), applied.correctedIndices.end(), index) != applied.correctedIndices.end()
                || McpParameterValueJson::scalarsDiffer(applied.keptValue.values.at(index), clamped.values.at(index));
        });
        anyAdjusted |= adjusted;

        boost::json::object object;
        object["path"] = applied.entry.name;
        object["location"] = applied.location;
        object["value"] = McpParameterValueJson::valueToJson(clamped, McpParameterValueJson::isInfinityAllowed(applied.entry));
        if (clamped.enabled) {
            object["enabled"] = *clamped.enabled;
        }
        if (clamped.pinned) {
            object["pinned"] = *clamped.pinned;
        }
        object["adjusted"] = adjusted;
        changed.emplace_back(std::move(object));
    }
    boost::json::object result;
    result["changed"] = std::move(changed);
    if (anyAdjusted) {
        result["note"] = "Values marked as adjusted were corrected to the valid range.";
    }
    return textResult(McpArguments::toCompactJson(result));
}

// Takes no location, because the toggle is a member of the base parameters. It is flipped in a
// local copy, and the simulation sees it only with the setSimulationParameters call.
McpToolResult McpParameterTools::enableExpertSettings(boost::json::object const& arguments)
{
    auto groupName = McpArguments::getString(arguments, "group");
    auto enabled = McpArguments::getBool(arguments, "enabled");
    auto const& group = findGroupOrFail(groupName);
    if (!group.expertToggle) {
        fail("The group '" + group.name + "' has no expert settings. Groups with expert settings: " + _expertGroupNames + ".");
    }
    auto simulationFacade = SimulationFacade::get();
    auto parameters = simulationFacade->getSimulationParameters();
    *SpecificationService::get().getBaseMemberRef(group.expertToggle, parameters) = enabled;
    simulationFacade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    return textResult("The expert settings '" + group.name + "' are " + (enabled ? "activated" : "deactivated") + ".");
}

// Without a group the complete reference set replaces the current parameters. With a group, only
// its values are copied into the current parameters, so edits in other groups survive.
McpToolResult McpParameterTools::resetParameters(boost::json::object const& arguments)
{
    auto simulationFacade = SimulationFacade::get();
    auto reference = simulationFacade->getReferenceSimulationParameters();
    auto groupName = McpArguments::getOptionalString(arguments, "group");
    if (!groupName) {
        simulationFacade->setSimulationParameters(reference, SimulationParametersUpdateConfig_All);
        return textResult("All simulation parameters have been reset to their reference values.");
    }
    auto const& group = findGroupOrFail(*groupName);
    auto parameters = simulationFacade->getSimulationParameters();
    // A false result ends the call before the parameters are handed to the simulation, so nothing
    // from the partly prepared copy can reach it.
    if (!ParametersAccessService::get().copyGroupValues(group, reference, parameters)) {
        fail("The layers and radiation sources differ from those of the reference values. Only all parameters can be reset.");
    }
    simulationFacade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    return textResult("The parameter group '" + group.name + "' has been reset to its reference values.");
}
