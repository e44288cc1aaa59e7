/*
 * Lets a caller list and edit the layers and radiation sources of the simulation parameters, and
 * load or save the parameters as a settings file. Layers and sources share one sequence of
 * location numbers, with 0 for the base parameters; LocationHelper turns such a number into an
 * index into the layer or source arrays. Edits go through applyParametersEdit, which supplies the
 * current and the reference parameters for ParametersEditService to change together. Adding,
 * deleting or moving shifts numbers, so a location is described before the edit when the reply
 * speaks of its old place.
 */
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "Data/Parameters/LocationHelper.h"
#include "Data/Parameters/ParametersEditService.h"
#include "Data/Parameters/RadiationStrengthsService.h"
#include "Engine/Interface/ParametersEdit.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

#include "McpFilePaths.h"
#include "McpParameterTools.h"
#include "McpParameterValueJson.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"

namespace
{
    auto constexpr SettingsFileEnding = ".settings.json";
    auto constexpr LocationNumberDescription = "Location number of the layer or radiation source";

    [[noreturn]] void fail(std::string const& message)
    {
        throw std::invalid_argument(message);
    }

    // The base is not counted, which makes the result also the highest valid location number: 2
    // layers and 1 source give 3, with the numbers 0 to 3.
    int numLocations(SimulationParameters const& parameters)
    {
        return parameters.numLayers + parameters.numSources;
    }

    std::string locationName(SimulationParameters const& parameters, int orderNumber)
    {
        // Has to come before the index lookup, since the base has no entry in the layer or source
        // names.
        if (orderNumber == 0) {
            return "Base";
        }
        auto const& helper = LocationHelper::get();
        auto index = helper.findLocationIndex(parameters, orderNumber);
        if (helper.getLocationType(orderNumber, parameters) == LocationType::Layer) {
            return parameters.layerName.layerValues[index];
        }
        return parameters.sourceName.sourceValues[index];
    }

    std::string describeLocation(int orderNumber)
    {
        // Fetches the parameters anew on each call, so the text shows the state at that moment:
        // the old one before an edit, the new one after it. Pass numbers from 1 on only, as
        // anything that is not a layer is called a radiation source.
        auto parameters = SimulationFacade::get()->getSimulationParameters();
        auto kind = LocationHelper::get().getLocationType(orderNumber, parameters) == LocationType::Layer ? "layer" : "radiation source";
        return std::string(kind) + " '" + locationName(parameters, orderNumber) + "' (location " + std::to_string(orderNumber) + ")";
    }

    int readExistingLocation(boost::json::object const& arguments)
    {
        // The argument's type is told before the world's locations are looked at.
        McpArguments::getInt(arguments, "location", 1, std::numeric_limits<int>::max());
        auto parameters = SimulationFacade::get()->getSimulationParameters();
        // Gets its own message because the range below would otherwise run from 1 to 0, and no
        // number could satisfy it.
        if (numLocations(parameters) == 0) {
            fail("There are no layers or radiation sources.");
        }
        // Reads the argument again, now against the real upper bound. With 2 layers and 1 source,
        // 3 is accepted and 4 refused, so callers can use the number without testing it further.
        return McpArguments::getInt(arguments, "location", 1, numLocations(parameters));
    }

    boost::json::array toJson(RealVector2D const& vector)
    {
        return {McpParameterValueJson::roundToSixDigits(vector.x), McpParameterValueJson::roundToSixDigits(vector.y)};
    }

    // Publishes a lower bound only. The upper one depends on how many locations exist when the
    // tool is called, so readExistingLocation applies it then.
    boost::json::object locationProperty(int minimum, std::string const& description)
    {
        boost::json::object properties;
        properties["location"] = McpArguments::createIntegerProperty(description, minimum);
        return properties;
    }
}

std::vector<McpTool> McpParameterTools::getLocationTools()
{
    McpToolFactory factory(*this);

    // Here the minimum is 0, not 1 as for the other tools: inserting behind the base makes the new
    // location the first one.
    auto afterLocationProperties = [](std::string const& kind) {
        boost::json::object properties;
        properties["after_location"] = McpArguments::createIntegerProperty("The new " + kind + " is inserted behind this location. Default: at the end", 0);
        return properties;
    };

    auto moveProperties = locationProperty(1, LocationNumberDescription);
    moveProperties["direction"] = McpArguments::createEnumProperty("Direction of the move", {"up", "down"});
    boost::json::object loadProperties;
    loadProperties["file_path"] = McpArguments::createStringProperty("Absolute path of the file");
    boost::json::object saveProperties;
    saveProperties["file_path"] = McpArguments::createStringProperty("Absolute path of the file, must end with .settings.json");
    saveProperties["overwrite"] = McpArguments::createBooleanProperty("Overwrite an existing file. Default: false");

    // Both add tools end in addLocation, so they use lambdas that fix the location type; the
    // others can name their member function directly.
    return {
        factory.createSyncTool(
            "list_locations",
            "Lists the locations of the simulation parameters: the base parameters (location 0), the layers and the radiation sources. Layers "
            "override the base parameters in an area and can exert force fields. Radiation sources emit the energy particles that cells "
            "radiate. The location numbers are used by the other parameter tools.",
            {},
            {},
            &McpParameterTools::listLocations),
        factory.createSyncTool(
            "add_layer",
            "Adds a layer with default values. Adjust it afterwards with set_parameters, e.g. 'Location.Position (x,y)', 'Shape.Shape' or "
            "'Force field.Field type'. The locations behind the new one are renumbered.",
            afterLocationProperties("layer"),
            {},
            [this](boost::json::object const& arguments) { return addLocation(arguments, LocationType::Layer); }),
        factory.createSyncTool(
            "add_radiation_source",
            "Adds a radiation source with default values. Adjust it afterwards with set_parameters, e.g. 'Location.Position (x,y)', "
            "'Shape.Shape' or 'General.Relative strength'. The locations behind the new one are renumbered.",
            afterLocationProperties("radiation source"),
            {},
            [this](boost::json::object const& arguments) { return addLocation(arguments, LocationType::Source); }),
        factory.createSyncTool(
            "clone_location",
            "Duplicates a layer or radiation source. The copy is inserted directly behind it and the locations behind it are renumbered.",
            locationProperty(1, LocationNumberDescription),
            {"location"},
            &McpParameterTools::cloneLocation),
        factory.createSyncTool(
            "delete_location",
            "Deletes a layer or radiation source. The locations behind it are renumbered.",
            locationProperty(1, LocationNumberDescription),
            {"location"},
            &McpParameterTools::deleteLocation),
        factory.createSyncTool(
            "move_location",
            "Moves a layer or radiation source one position up or down in the order. Later layers take precedence over earlier ones.",
            std::move(moveProperties),
            {"location", "direction"},
            &McpParameterTools::moveLocation),
        factory.createSyncTool(
            "load_parameters",
            "Loads simulation parameters from a settings file (*.settings.json) including layers and radiation sources. They also become the "
            "new reference values.",
            std::move(loadProperties),
            {"file_path"},
            &McpParameterTools::loadParameters),
        factory.createSyncTool(
            "save_parameters",
            "Saves the simulation parameters including layers and radiation sources to a settings file (*.settings.json).",
            std::move(saveProperties),
            {"file_path"},
            &McpParameterTools::saveParameters),
    };
}

McpToolResult McpParameterTools::listLocations(boost::json::object const&)
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    // These values are ordered differently from the location numbers: entry 0 is the base, the
    // sources follow from entry 1, and layers do not appear at all.
    auto strengths = RadiationStrengthsService::get().getStrengths(parameters);
    auto const& helper = LocationHelper::get();

    boost::json::array locations;
    // Runs up to and including the count because the base takes number 0: three locations give
    // four entries.
    for (int orderNumber = 0; orderNumber <= numLocations(parameters); ++orderNumber) {
        auto type = helper.getLocationType(orderNumber, parameters);
        boost::json::object location;
        location["location"] = orderNumber;
        location["type"] = type == LocationType::Base ? "base" : type == LocationType::Layer ? "layer" : "radiation_source";
        location["name"] = locationName(parameters, orderNumber);
        if (type == LocationType::Base) {
            location["relative_strength"] = McpParameterValueJson::roundToSixDigits(strengths.values.at(0));
            location["pinned"] = strengths.pinned.contains(0);
        } else if (type == LocationType::Layer) {
            auto index = helper.findLocationIndex(parameters, orderNumber);
            location["position"] = toJson(parameters.layerPosition.layerValues[index]);
            location["velocity"] = toJson(parameters.layerVelocity.layerValues[index]);
            location["opacity"] = McpParameterValueJson::roundToSixDigits(parameters.layerOpacity.layerValues[index]);
        } else {
            auto index = helper.findLocationIndex(parameters, orderNumber);
            location["position"] = toJson(parameters.sourcePosition.sourceValues[index]);
            location["velocity"] = toJson(parameters.sourceVelocity.sourceValues[index]);
            // Shifted by one for the base at entry 0. With 2 layers and 1 source, the source is
            // location 3, has index 0 among the sources and finds its strength at entry 1; using
            // the location number would miss it.
            location["relative_strength"] = McpParameterValueJson::roundToSixDigits(strengths.values.at(index + 1));
            location["pinned"] = strengths.pinned.contains(index + 1);
        }
        locations.emplace_back(std::move(location));
    }
    boost::json::object result;
    result["locations"] = std::move(locations);
    // The limits are part of the reply so that a caller can see in advance whether another layer
    // or source still fits.
    result["max_layers"] = MAX_LAYERS;
    result["max_radiation_sources"] = MAX_RADIATION_SOURCES;
    return textResult(McpArguments::toCompactJson(result));
}

McpToolResult McpParameterTools::addLocation(boost::json::object const& arguments, LocationType type)
{
    auto simulationFacade = SimulationFacade::get();
    auto parameters = simulationFacade->getSimulationParameters();
    // 0 puts the new location first and the current count puts it last, which is also the default.
    // With 3 locations, 1 makes the new one location 2 and moves the old 2 and 3 to 3 and 4.
    auto afterLocationProperties = McpArguments::getOptionalInt(arguments, "after_location", 0, numLocations(parameters)).value_or(numLocations(parameters));
    auto worldSize = simulationFacade->getWorldSize();

    std::optional<int> added;
    // The edit writes its result into added by reference, and the test below reads it straight
    // after the call. The edit therefore has to be finished when applyParametersEdit returns.
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        auto const& editService = ParametersEditService::get();
        added = type == LocationType::Layer ? editService.insertDefaultLayer(current, reference, afterLocationProperties, worldSize)
                                            : editService.insertDefaultSource(current, reference, afterLocationProperties, worldSize);
    });
    // No value means that the limit for this type was reached. This is known only after the edit
    // was tried, since the edit service makes the decision.
    if (!added) {
        fail(type == LocationType::Layer ? "The maximum number of layers has been reached." : "The maximum number of radiation sources has been reached.");
    }
    // Looks the location up by its new number in the parameters as they are after the edit, so the
    // name in the reply is the one the new location really has.
    return textResult("Added " + describeLocation(*added) + ".");
}

McpToolResult McpParameterTools::cloneLocation(boost::json::object const& arguments)
{
    auto location = readExistingLocation(arguments);
    // Taken before the edit so that the reply names the source of the copy as the caller knew it;
    // the copy is described from the new state afterwards.
    auto description = describeLocation(location);
    std::optional<int> copy;
    applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
        copy = ParametersEditService::get().cloneLocation(current, reference, location);
    });
    if (!copy) {
        fail("The maximum number of layers or radiation sources has been reached.");
    }
    return textResult("Cloned " + description + " to " + describeLocation(*copy) + ".");
}

McpToolResult McpParameterTools::deleteLocation(boost::json::object const& arguments)
{
    auto location = readExistingLocation(arguments);
    // Must precede the deletion. Afterwards the number belongs to the next location, or to none if
    // the last one was deleted, and the reply would name the wrong one.
    auto description = describeLocation(location);
    applyParametersEdit(
        [&](SimulationParameters& current, SimulationParameters& reference) { ParametersEditService::get().deleteLocation(current, reference, location); });
    return textResult("Deleted " + description + ". The locations behind it have been renumbered.");
}

McpToolResult McpParameterTools::moveLocation(boost::json::object const& arguments)
{
    auto direction = McpArguments::getString(arguments, "direction");
    auto location = readExistingLocation(arguments);
    // Keeps the name with the old number, which the replies below set against the new one.
    auto description = describeLocation(location);
    auto parameters = SimulationFacade::get()->getSimulationParameters();

    if (direction == "down") {
        // Equality is enough, as readExistingLocation has already refused anything above the
        // count. Without this test the reply would announce a number that does not exist.
        if (location == numLocations(parameters)) {
            fail("The location is already the last one.");
        }
        // Down means a higher number: location 2 becomes 3, and the location that was 3 takes its
        // place.
        applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
            ParametersEditService::get().increaseOrderNumber(current, reference, location);
        });
        return textResult("Moved " + description + " to location " + std::to_string(location + 1) + ".");
    }
    if (direction == "up") {
        // Location 1 cannot go up, because 0 is reserved for the base parameters.
        if (location == 1) {
            fail("The location is already the first one.");
        }
        applyParametersEdit([&](SimulationParameters& current, SimulationParameters& reference) {
            ParametersEditService::get().decreaseOrderNumber(current, reference, location);
        });
        return textResult("Moved " + description + " to location " + std::to_string(location - 1) + ".");
    }
    // Reached only for a direction that is neither of the two words. No return follows because
    // fail always throws.
    fail("'direction' must be 'up' or 'down'.");
}

McpToolResult McpParameterTools::loadParameters(boost::json::object const& arguments)
{
    auto pathText = McpArguments::getString(arguments, "file_path");
    auto path = McpArguments::getFilePath(arguments, "file_path");
    // Tested separately so that a missing file gets a plain message of its own instead of a
    // reading error from the serializer.
    if (!isExistingPath(path, pathText)) {
        fail("The file '" + pathText + "' does not exist.");
    }

    // The file is read into a local set first. If reading fails, the function ends before
    // adoptLoadedParameters, and the running simulation keeps its parameters.
    SimulationParameters parameters;
    if (!SerializerService::get().deserializeSimulationParametersFromFile(parameters, path)) {
        fail(SerializerService::getLastErrorMessage());
    }
    auto reply = "Loaded the simulation parameters from '" + pathText + "' with " + std::to_string(parameters.numLayers) + " layer(s) and "
        + std::to_string(parameters.numSources) + " radiation source(s).";
    // Copied before the parameters are adopted, so the reply lists what was corrected while
    // reading first and what adoptLoadedParameters reports behind it.
    auto corrections = SerializerService::getLastLoadCorrections();
    for (auto& correction : adoptLoadedParameters(parameters)) {
        corrections.emplace_back(std::move(correction));
    }
    for (auto const& correction : corrections) {
        reply += " Corrected while loading: " + correction;
    }
    return textResult(reply);
}

McpToolResult McpParameterTools::saveParameters(boost::json::object const& arguments)
{
    auto pathText = McpArguments::getString(arguments, "file_path");
    auto path = McpArguments::getFilePath(arguments, "file_path");
    auto overwrite = McpArguments::getOptionalBool(arguments, "overwrite").value_or(false);
    // The comparison includes equality, so a text that consists of nothing but the ending is
    // refused: ".settings.json" has 14 characters and fails, while 15 with one more in front pass.
    if (pathText.size() <= std::string_view(SettingsFileEnding).size() || !pathText.ends_with(SettingsFileEnding)) {
        fail(std::string("The file name must end with '") + SettingsFileEnding + "'.");
    }
    requireExistingFolder(path);

    // Stands before the write, so an existing file stays untouched unless the caller has asked for
    // it to be replaced.
    if (isExistingPath(path, pathText) && !overwrite) {
        fail("The file '" + pathText + "' already exists. Set 'overwrite' to replace it.");
    }
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    // Failure is reported by the return value, not by an exception, so it has to be tested here;
    // otherwise the reply would claim a file that was not written.
    if (!SerializerService::get().serializeSimulationParametersToFile(path, parameters)) {
        fail("The file '" + pathText + "' could not be saved. " + SerializerService::getLastErrorMessage());
    }
    return textResult("Saved the simulation parameters to '" + pathText + "'.");
}
