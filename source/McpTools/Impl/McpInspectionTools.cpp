/*
 * Finds, shows and changes single entities of the running simulation and describes the JSON format
 * used for them. The ids returned by findObjects feed inspectObjects and changeObject, and the
 * JSON shown by inspection has the structure that a change accepts. Data is fetched from the
 * simulation facade as descriptions, so an edit works on a copy until it is handed back. getTools
 * must run first, because findObjects and changeObject report to the stored context that the
 * selection changed. Invalid input is answered by exceptions.
 */
#include "McpInspectionTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "Data/Description/DisplayNames.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Data/DescriptionServices/DescValidationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpNumberText.h"
#include "McpObjectChangeCheck.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "McpValueBounds.h"
#include "McpWorldPosition.h"
#include "McpWrittenAsGiven.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    // Bounds the coordinates of a search to what a float can hold; the JSON number behind them may
    // be a larger double.
    float constexpr LargestFloat = std::numeric_limits<float>::max();
    // Names the field in the message of the position check, for objects and energy particles
    // alike.
    auto constexpr PositionField = "'pos' in 'object'";
    // These defaults and limits serve both the schema in getTools and the reading of the arguments
    // in findObjects, which keeps the advertised and the enforced ranges equal.
    float constexpr DefaultRadius = 5.0f;
    float constexpr MinRadius = 0.1f;
    float constexpr MaxRadius = 200.0f;
    int constexpr DefaultMaxResults = 50;
    int constexpr MaxResults = 500;

    // Appended to the descriptions of inspect_objects, change_object and get_json_format, so a
    // change to the serializer's conventions has to be reflected only here.
    auto constexpr JsonConventions =
        "JSON conventions: ids are strings. Fields with default values are omitted unless 'complete' is set. A field that holds one of several "
        "alternatives (e.g. the cell type) is an object with exactly one field named after the alternative, e.g. {\"depot\": {...}}. Enumerations "
        "are integers. Positions and velocities are [x, y] arrays.";

    McpToolResult jsonResult(boost::json::value const& value)
    {
        return textResult(McpArguments::toCompactJson(value));
    }

    boost::json::array toJsonPair(RealVector2D const& vector)
    {
        return boost::json::array{static_cast<double>(vector.x), static_cast<double>(vector.y)};
    }

    // Reads the name of the chosen alternative from an object with exactly one field: {"depot":
    // {...}} gives "depot". A null pointer, a value that is not an object and an empty object all
    // give an empty string, so callers can pass the result of a lookup unchecked.
    std::string getFirstKey(boost::json::value const* value)
    {
        if (value == nullptr || !value->is_object() || value->get_object().empty()) {
            return {};
        }
        return std::string(value->get_object().begin()->key());
    }

    // Cells keep their energy in a different field from the other object types. The choice is made
    // at compile time, so a new type without '_energy' fails to compile here instead of reporting
    // a wrong number.
    float getEnergy(ObjectDesc const& object)
    {
        return std::visit(
            [](auto const& type) -> float {
                using Type = std::decay_t<decltype(type)>;
                if constexpr (std::is_same_v<Type, CellDesc>) {
                    return type._usableEnergy;
                } else {
                    return type._energy;
                }
            },
            object._type);
    }

    // Builds the JSON by hand with its own key names, so it does not follow the structure of the
    // serialized objects. Of the genomes only their number is told.
    boost::json::object describeSpawningPoint(SpawningPointDesc const& point)
    {
        boost::json::object result;
        result["id"] = std::to_string(point._id);
        result["position"] = toJsonPair(point._pos);
        result["velocity"] = toJsonPair(point._vel);
        // The bounds-checked access throws for a mode that has no entry in the name table.
        result["mode"] = SpawningPointModeNames.at(static_cast<size_t>(point._mode));
        result["separation"] = point._separation;
        result["interval"] = point._interval;
        result["num_concatenations"] = point._numConcatenations;
        result["auto_trigger_interval"] = point._autoTriggerInterval;
        result["num_genomes"] = static_cast<uint64_t>(point._genomes.size());
        return result;
    }

    // The 'creature' key exists only for objects that have one. The keys equal those of the
    // arguments of change_object, which lets listCorrections walk both side by side. The genome is
    // left out; describeInspectedEntities returns it separately.
    boost::json::object describeObjectEntity(ObjectEntityDesc const& entity, bool omitDefaults)
    {
        auto const& serializer = SerializerService::get();
        boost::json::object result;
        result["object"] = serializer.serializeObjectToJson(entity._object, omitDefaults);
        if (entity._creature) {
            result["creature"] = serializer.serializeCreatureToJson(*entity._creature, omitDefaults);
        }
        return result;
    }

    // Walks both JSON trees in parallel and compares where at least one side is no longer an
    // object; arrays are therefore compared as a whole. With 'color' in 'object' given as 12 and
    // written as 9, the path grows from "" to "object" to "object.color", and one entry with 12
    // and 9 is added.
    void collectCorrections(boost::json::value const& given, boost::json::value const& written, std::string const& path, boost::json::array& result)
    {
        if (given.is_object() && written.is_object()) {
            for (auto const& [key, value] : written.get_object()) {
                // Only keys present on both sides are followed. Fields that the agent did not give
                // are no corrections, and the 'id' at the top of the arguments has no counterpart
                // in the written JSON.
                if (auto const* old = given.get_object().if_contains(key)) {
                    collectCorrections(*old, value, path.empty() ? std::string(key) : path + "." + std::string(key), result);
                }
            }
            return;
        }
        if (!isWrittenAsGiven(given, written)) {
            result.emplace_back(boost::json::object{{"field", path}, {"given", given}, {"written", written}});
        }
    }

    // Each field the agent gave that is written otherwise, by the validation or because its storage cannot hold
    // the value, so that the agent learns what was written instead of what it gave.
    boost::json::array listCorrections(boost::json::object const& given, boost::json::object const& written)
    {
        boost::json::array result;
        collectCorrections(given, written, "", result);
        return result;
    }

    // Exactly one of the two pointers is set. They point into the content fetched by findObjects,
    // which must stay alive and unchanged while candidates are in use.
    struct SearchCandidate
    {
        float distance = 0;
        ObjectDesc const* object = nullptr;
        EnergyDesc const* energy = nullptr;
    };
}

// One shared instance, so the context set in getTools is available to the handlers called later.
McpInspectionTools& McpInspectionTools::get()
{
    static McpInspectionTools instance;
    return instance;
}

std::vector<McpTool> McpInspectionTools::getTools(McpToolContext& context)
{
    // Stores the address only: the context has to live as long as the tools are called.
    _context = &context;

    McpToolFactory factory(*this);

    boost::json::object findProperties;
    findProperties["x"] = McpArguments::createNumberProperty("X coordinate");
    findProperties["y"] = McpArguments::createNumberProperty("Y coordinate");
    findProperties["radius"] = McpArguments::createNumberProperty("Search radius, default: " + formatShortest(DefaultRadius), MinRadius, MaxRadius);
    findProperties["max_results"] = McpArguments::createIntegerProperty(
        "Maximum number of results, default: " + std::to_string(DefaultMaxResults), 1, MaxResults);

    boost::json::object inspectProperties;
    // The schema states the upper limit only in words and 1 as the minimum; inspectObjects
    // enforces the maximum.
    inspectProperties["ids"] = McpArguments::createIdArrayProperty("Ids of the objects or energy particles, at most " + std::to_string(MaxInspectedIds), 1);
    inspectProperties["include_genomes"] = McpArguments::createBooleanProperty("Also return the genomes of the creatures. Default: false");
    inspectProperties["complete"] = McpArguments::createBooleanProperty("Also return fields with default values. Default: false");

    boost::json::object changeProperties;
    changeProperties["id"] = McpArguments::createIdProperty("Id of the object or energy particle");
    // Neither 'object' nor 'creature' is required by the schema, as one of them is enough.
    // changeObject refuses a call with none.
    changeProperties["object"] = McpArguments::createObjectProperty("Fields of the object or energy particle to change, e.g. {\"color\": 2}");
    changeProperties["creature"] = McpArguments::createObjectProperty("Fields of the creature of a cell to change, e.g. {\"generation\": 5}");

    boost::json::object formatProperties;
    // The two values must match the strings compared in getJsonFormat.
    formatProperties["kind"] = McpArguments::createEnumProperty("Kind of description", {"object", "genome"});

    return {
        factory.createSyncTool(
            "find_objects",
            "Finds the objects and energy particles near a position and returns a short summary of each, nearest first. Like a selection in KIVO, "
            "it replaces the current selection by the searched square area. Use inspect_objects for details.",
            std::move(findProperties),
            {"x", "y"},
            &McpInspectionTools::findObjects),
        factory.createSyncTool(
            "inspect_objects",
            std::string("Returns all properties of objects or energy particles: position, velocity, connections, type-specific properties such as "
                        "the cell type, energies, neural network and signals, and for cells of creatures the creature properties and optionally "
                        "the genome. ")
                + JsonConventions,
            std::move(inspectProperties),
            {"ids"},
            &McpInspectionTools::inspectObjects),
        factory.createSyncTool(
            "change_object",
            std::string(
                "Changes properties of an object or energy particle like the inspection window of KIVO. Only the given fields are "
                "changed; the JSON has the same structure as returned by inspect_objects. A number outside its valid range (such as an "
                "energy below 0 or above "
                + ValueBounds::format(ValueBounds::MaxEnergy)
                + ") is refused and nothing changes. Values the engine restricts further (colors, ages, cell type settings) or stores more coarsely "
                  "(neural network weights in steps of 1/32 from -4 to 3.96875) are corrected; the reply lists each correction under 'corrected' "
                  "and shows the object as written. Ids cannot be changed, nor the creature of a cell, the "
                  "genome of a creature or its number of cells, and a cell of a creature stays a cell. ")
                + JsonConventions,
            std::move(changeProperties),
            {"id"},
            &McpInspectionTools::changeObject),
        factory.createSyncTool(
            "get_json_format",
            std::string("Describes the JSON format of objects or genomes by an example with all fields and their default values. Where one of "
                        "several alternatives can be chosen, all alternatives are listed under 'oneOf'. Arrays show one example element. ")
                + JsonConventions,
            std::move(formatProperties),
            {"kind"},
            &McpInspectionTools::getJsonFormat),
    };
}

// Takes the names of the kind and the cell type from the keys of the serialized object instead of
// a table of its own, so they agree with the output of inspect_objects. For {"type": {K:
// {"cellType": {"depot": {...}}}}} the kind is K and the cell type is "depot".
boost::json::object McpInspectionTools::describeBriefly(ObjectDesc const& object, float distance) const
{
    auto json = SerializerService::get().serializeObjectToJson(object, true);
    // Points into 'json', which therefore has to stay in scope until the cell type has been read.
    auto const* type = json.if_contains("type");
    auto kind = getFirstKey(type);

    boost::json::object result;
    result["id"] = std::to_string(object._id);
    result["position"] = toJsonPair(object._pos);
    result["distance"] = static_cast<double>(distance);
    result["kind"] = kind;
    result["color"] = object._color;
    // The number is complete only if the caller fetched the connected objects too, as findObjects
    // does.
    result["connections"] = static_cast<uint64_t>(object._connections.size());
    result["energy"] = static_cast<double>(getEnergy(object));
    // Only cells have a cell type and a creature id, so the type is tested before getCellRef is
    // used.
    if (object.getObjectType() == ObjectType_Cell) {
        // Each level is checked for presence and type before going deeper. A missing level leaves
        // a null pointer, which getFirstKey turns into an empty 'cell_type'.
        auto const* alternative = type && type->is_object() ? type->get_object().if_contains(kind) : nullptr;
        auto const* cellType = alternative && alternative->is_object() ? alternative->get_object().if_contains("cellType") : nullptr;
        result["cell_type"] = getFirstKey(cellType);
        result["creature_id"] = std::to_string(object.getCellRef()._creatureId);
    }
    return result;
}

// Uses the same keys as describeBriefly as far as they apply, so both kinds can share one result
// list. The kind is a fixed text, since a particle has no type field to read it from.
boost::json::object McpInspectionTools::describeEnergyParticleBriefly(EnergyDesc const& energy, float distance) const
{
    boost::json::object result;
    result["id"] = std::to_string(energy._id);
    result["position"] = toJsonPair(energy._pos);
    result["distance"] = static_cast<double>(distance);
    result["kind"] = "energyParticle";
    result["energy"] = static_cast<double>(energy._energy);
    result["color"] = energy._color;
    return result;
}

// Selects a square around the position, reads the selected content back, keeps what lies within
// the circle and returns the nearest entries. The side effect is that the previous selection is
// lost, even if nothing is found.
McpToolResult McpInspectionTools::findObjects(boost::json::object const& arguments)
{
    auto x = McpArguments::getFloat(arguments, "x", -LargestFloat, LargestFloat);
    auto y = McpArguments::getFloat(arguments, "y", -LargestFloat, LargestFloat);
    auto radius = McpArguments::getOptionalFloat(arguments, "radius", MinRadius, MaxRadius).value_or(DefaultRadius);
    auto maxResults = McpArguments::getOptionalInt(arguments, "max_results", 1, MaxResults).value_or(DefaultMaxResults);

    auto simulationFacade = SimulationFacade::get();
    // The square reaches one radius to each side: x = 100 and radius 5 cover 95 to 105. The
    // selection has to be set before the content is read, because the content is that of the
    // selection.
    simulationFacade->setSelectionInArea({x - radius, y - radius}, {x + radius, y + radius});
    _context->onSelectionChanged();
    // With the whole networks: an object's connections to objects beyond the area are then counted as well.
    auto content = simulationFacade->getSelectedSimulationData(true);

    // The world wraps: an object just beyond the far edge is near a position at the near edge.
    RealVector2D const position{x, y};
    auto worldSize = simulationFacade->getWorldSize();
    // Gives the shorter way around the world along one axis. With a size of 1000 a delta of 990
    // becomes -10 and -990 becomes 10; fmod first removes whole turns, so 1990 also ends at -10.
    // The size must not be 0, as fmod would then return NaN.
    auto wrappedDelta = [](float delta, int size) {
        auto extent = static_cast<float>(size);
        delta = std::fmod(delta, extent);
        if (delta > extent / 2) {
            delta -= extent;
        } else if (delta < -extent / 2) {
            delta += extent;
        }
        return delta;
    };
    auto distanceTo = [&](RealVector2D const& other) {
        auto dx = wrappedDelta(other.x - position.x, worldSize.x);
        auto dy = wrappedDelta(other.y - position.y, worldSize.y);
        return std::sqrt(dx * dx + dy * dy);
    };
    std::vector<SearchCandidate> candidates;
    for (auto const& object : content._objects) {
        // Needed for two reasons: the whole networks bring in objects far outside the area, and
        // the corners of the square lie beyond the radius. An offset of (4, 4) has a distance of
        // about 5.66 and is dropped for radius 5. A distance equal to the radius still counts.
        if (auto distance = distanceTo(object._pos); distance <= radius) {
            candidates.emplace_back(SearchCandidate{.distance = distance, .object = &object, .energy = nullptr});
        }
    }
    for (auto const& energy : content._energies) {
        if (auto distance = distanceTo(energy._pos); distance <= radius) {
            candidates.emplace_back(SearchCandidate{.distance = distance, .object = nullptr, .energy = &energy});
        }
    }

    // Limited by the number of candidates, so that the middle iterator of the sort never passes
    // the end and the loop below stays within the vector.
    auto numReported = std::min(static_cast<size_t>(maxResults), candidates.size());
    // Only the reported front part is put in order, nearest first; the rest stays unsorted. The
    // order among equal distances is not defined.
    std::partial_sort(
        candidates.begin(), candidates.begin() + numReported, candidates.end(), [](auto const& a, auto const& b) { return a.distance < b.distance; });
    boost::json::array results;
    for (size_t i = 0; i < numReported; ++i) {
        auto const& candidate = candidates[i];
        results.emplace_back(
            candidate.object ? describeBriefly(*candidate.object, candidate.distance) : describeEnergyParticleBriefly(*candidate.energy, candidate.distance));
    }

    boost::json::object answer;
    // Counts everything within the radius, not just what is returned: 120 hits with the default
    // limit give 'found' 120 and 50 results, which tells the agent that the list was cut.
    answer["found"] = static_cast<uint64_t>(candidates.size());
    answer["results"] = std::move(results);
    return jsonResult(answer);
}

McpToolResult McpInspectionTools::inspectObjects(boost::json::object const& arguments)
{
    auto ids = McpArguments::getIds(arguments, "ids", 1);
    // Refused before the simulation is asked for any data.
    if (ids.size() > static_cast<size_t>(MaxInspectedIds)) {
        throw std::invalid_argument("At most " + std::to_string(MaxInspectedIds) + " objects can be inspected at once.");
    }
    auto includeGenomes = McpArguments::getOptionalBool(arguments, "include_genomes").value_or(false);
    auto complete = McpArguments::getOptionalBool(arguments, "complete").value_or(false);

    auto content = SimulationFacade::get()->getInspectedSimulationData(ids);
    // The last parameter is "omit defaults", the opposite of 'complete'.
    return jsonResult(describeInspectedEntities(content, ids, includeGenomes, !complete));
}

// Sorts the entities into one array per kind and keeps the order of the requested ids within each.
// The ids drive the loop, so entities in the content that were not asked for are not returned.
boost::json::object
McpInspectionTools::describeInspectedEntities(ContentDesc const& content, std::vector<uint64_t> const& ids, bool includeGenomes, bool omitDefaults) const
{
    auto const& editService = DescEditService::get();
    auto entities = editService.toEntities(content);
    // Holds pointers to the elements of 'entities', which must not be changed or moved while the
    // map is used. If an id occurred twice, try_emplace would keep the first entity.
    std::unordered_map<uint64_t, EntityDesc const*> entityById;
    for (auto const& entity : entities) {
        entityById.try_emplace(editService.getEntityId(entity), &entity);
    }

    boost::json::array objects;
    boost::json::array energyParticles;
    boost::json::array spawningPoints;
    boost::json::object genomesById;
    boost::json::array notFoundIds;
    std::unordered_set<uint64_t> answeredIds;
    for (auto id : ids) {
        // insert reports false for an id already handled, so the ids 7, 9, 7 give one answer for
        // 7. This applies to unknown ids as well, which are listed once.
        if (!answeredIds.insert(id).second) {
            continue;
        }
        auto found = entityById.find(id);
        if (found == entityById.end()) {
            // An unknown id is collected instead of thrown, so the other ids still get their
            // answer.
            notFoundIds.emplace_back(std::to_string(id));
            continue;
        }
        auto const& entity = *found->second;
        if (auto const* objectEntity = std::get_if<ObjectEntityDesc>(&entity)) {
            objects.emplace_back(describeObjectEntity(*objectEntity, omitDefaults));
            if (includeGenomes && objectEntity->_genome) {
                // Keyed by the id of the genome: several cells that share a genome write the same
                // entry, and the genome appears once instead of with each cell.
                genomesById[std::to_string(objectEntity->_genome->_id)] = SerializerService::get().serializeGenomeToJson(*objectEntity->_genome, omitDefaults);
            }
        } else if (auto const* energy = std::get_if<EnergyDesc>(&entity)) {
            energyParticles.emplace_back(SerializerService::get().serializeEnergyToJson(*energy, omitDefaults));
        } else {
            // Relies on spawning points being the one alternative left. With another type in the
            // variant, std::get would throw here.
            spawningPoints.emplace_back(describeSpawningPoint(std::get<SpawningPointDesc>(entity)));
        }
    }

    boost::json::object result;
    result["objects"] = std::move(objects);
    result["energy_particles"] = std::move(energyParticles);
    // Spawning points and unknown ids appear only if there are some, whereas 'objects' and
    // 'energy_particles' are present even when empty. 'genomes_by_id' depends on the request alone
    // and may be empty.
    if (!spawningPoints.empty()) {
        result["spawning_points"] = std::move(spawningPoints);
    }
    if (includeGenomes) {
        result["genomes_by_id"] = std::move(genomesById);
    }
    if (!notFoundIds.empty()) {
        result["not_found_ids"] = std::move(notFoundIds);
    }
    return result;
}

// Returns a copy, so changes to it reach the simulation only through the facade. An unknown id
// throws, which spares changeObject a test both before and after its write.
EntityDesc McpInspectionTools::getEntity(uint64_t id) const
{
    auto content = SimulationFacade::get()->getInspectedSimulationData({id});
    auto const& editService = DescEditService::get();
    for (auto& entity : editService.toEntities(content)) {
        if (editService.getEntityId(entity) == id) {
            return entity;
        }
    }
    throw std::invalid_argument("There is no object or energy particle with id " + std::to_string(id) + ".");
}

// Reads the entity, lays the given JSON over the copy, checks it, writes it and reads it back for
// the reply. All checks stand before the write, so a refused change leaves the simulation as it
// was.
McpToolResult McpInspectionTools::changeObject(boost::json::object const& arguments)
{
    auto id = McpArguments::getId(arguments, "id");
    auto const* objectValue = McpArguments::getOptionalObject(arguments, "object");
    auto const* creatureValue = McpArguments::getOptionalObject(arguments, "creature");
    if (!objectValue && !creatureValue) {
        throw std::invalid_argument("Give the fields to change in 'object' or 'creature'.");
    }

    auto entity = getEntity(id);
    auto const& serializer = SerializerService::get();
    auto simulationFacade = SimulationFacade::get();
    boost::json::array corrections;
    if (std::holds_alternative<SpawningPointDesc>(entity)) {
        throw std::invalid_argument("A spawning point cannot be changed with this tool.");
    }
    // Energy particles take a shorter path: they have no creature, connections or genome to check,
    // and correctObject is not applied to them.
    if (auto* energy = std::get_if<EnergyDesc>(&entity)) {
        // Besides refusing the creature, this guarantees that 'object' was given: with both
        // missing the call has already ended above, so the pointer can be dereferenced below.
        if (creatureValue) {
            throw std::invalid_argument("An energy particle has no creature.");
        }
        serializer.deserializeEnergyFromJson(*energy, *objectValue, true);
        // The JSON may contain an id and overwrite the one in the copy. Repeating the same id is
        // allowed; a different one would direct the write at another particle.
        if (energy->_id != id) {
            throw std::invalid_argument("The id cannot be changed.");
        }
        checkPositionInWorld(energy->_pos, PositionField);
        checkGivenValues(*energy);
        // Serialized with all fields. If defaults were omitted, a value corrected to its default
        // would be missing on the written side and the correction would go unreported.
        corrections = listCorrections(arguments, boost::json::object{{"object", serializer.serializeEnergyToJson(*energy, false)}});
        simulationFacade->changeEnergyParticle(*energy);
    } else {
        auto& objectEntity = std::get<ObjectEntityDesc>(entity);
        // A copy from before the JSON is applied; the checks below compare it with the changed
        // entity to find what must not change.
        auto const originalEntity = objectEntity;
        if (objectValue) {
            auto original = objectEntity._object;
            serializer.deserializeObjectFromJson(objectEntity._object, *objectValue, true);
            McpObjectChangeCheck::checkObjectType(originalEntity, objectEntity);
            McpObjectChangeCheck::checkConnections(original, objectEntity._object);
        }
        if (creatureValue) {
            if (!objectEntity._creature) {
                throw std::invalid_argument("The object does not belong to a creature.");
            }
            // Remembered before the JSON is applied, because the deserialization may overwrite it.
            auto creatureId = objectEntity._creature->_id;
            serializer.deserializeCreatureFromJson(*objectEntity._creature, *creatureValue, true);
            if (objectEntity._creature->_id != creatureId) {
                throw std::invalid_argument("The id of the creature cannot be changed.");
            }
        }
        if (objectEntity._object._id != id) {
            throw std::invalid_argument("The id cannot be changed.");
        }
        McpObjectChangeCheck::checkReferences(originalEntity, objectEntity);
        checkPositionInWorld(objectEntity._object._pos, PositionField);
        // Has to run before correctObject: the correction could bring an out-of-range number into
        // its range, and the promised refusal would not happen.
        checkGivenValues(objectEntity._object);
        if (objectEntity._creature) {
            checkGivenValues(*objectEntity._creature);
        }
        McpObjectChangeCheck::checkCellCount(originalEntity, objectEntity);
        if (objectEntity._genome) {
            // The result is empty if all is well, otherwise the rest of a sentence that is
            // completed with "The object ". The check needs the genome and is skipped for objects
            // without one.
            if (auto const problem = findIndexOutsideGenome(objectEntity._object, *objectEntity._genome)) {
                throw std::invalid_argument("The object " + *problem);
            }
        }
        // Comes after the checks and before the comparison and the write, so that both the
        // reported and the stored values are the corrected ones.
        DescValidationService::get().correctObject(objectEntity);
        corrections = listCorrections(arguments, describeObjectEntity(objectEntity, false));
        simulationFacade->changeObject(objectEntity);
    }
    _context->onSelectionChanged();

    // Fetched anew instead of replying with the local copy, so the agent sees what the simulation
    // holds after the write.
    auto changed = getEntity(id);
    // Two cases are enough, since spawning points were refused above. The reply uses
    // 'energy_particle' for a particle, but 'object' and, where present, 'creature' for an object.
    auto reply = std::holds_alternative<EnergyDesc>(changed)
        ? boost::json::object{{"energy_particle", serializer.serializeEnergyToJson(std::get<EnergyDesc>(changed), true)}}
        : describeObjectEntity(std::get<ObjectEntityDesc>(changed), true);
    // The key is left out if each given value was written as given, so its presence alone signals
    // a correction.
    if (!corrections.empty()) {
        reply["corrected"] = std::move(corrections);
    }
    return jsonResult(reply);
}

// Returns a fixed description from the serializer and does not touch the simulation. The kind is
// compared exactly; other strings are refused with the two valid ones named.
McpToolResult McpInspectionTools::getJsonFormat(boost::json::object const& arguments)
{
    auto kind = McpArguments::getString(arguments, "kind");
    if (kind == "object") {
        return jsonResult(SerializerService::get().getObjectJsonSchema());
    }
    if (kind == "genome") {
        return jsonResult(SerializerService::get().getGenomeJsonSchema());
    }
    throw std::invalid_argument("'kind' must be 'object' or 'genome'.");
}
