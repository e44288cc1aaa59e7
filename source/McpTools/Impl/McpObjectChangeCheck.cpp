/*
 * Decides whether an edited object may replace the one in the world, by comparing the original
 * with the changed description. Each check returns silently when its part is acceptable and
 * otherwise throws through fail, with the path of the offending field in front. The checks change
 * nothing and share no state; connections and spawning points are additionally looked up in the
 * running simulation.
 */
#include "McpObjectChangeCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"

namespace
{
    // Never returns, so code behind a call may rely on the tested condition being false.
    [[noreturn]] void fail(std::string const& path, std::string const& message)
    {
        throw std::invalid_argument("'" + path + "': " + message);
    }

    // The fetched content is searched for the id instead of being taken as proof, so an empty
    // answer or one with other objects counts as not found.
    bool isObjectInWorld(uint64_t id)
    {
        auto content = SimulationFacade::get()->getInspectedSimulationData({id});
        for (auto const& object : content._objects) {
            if (object._id == id) {
                return true;
            }
        }
        return false;
    }

    // Empty in three cases: the object is no cell, the cell has no constructor, or the constructor
    // names no spawning point.
    std::optional<uint64_t> getSpawningPointId(ObjectDesc const& object)
    {
        auto const* cell = std::get_if<CellDesc>(&object._type);
        if (!cell || !cell->_constructor) {
            return std::nullopt;
        }
        return cell->_constructor->_spawningPointId;
    }

    bool isSpawningPointInWorld(uint64_t id)
    {
        auto const points = SimulationFacade::get()->getSimulationData()._spawningPoints;
        return std::ranges::any_of(points, [&](SpawningPointDesc const& point) { return point._id == id; });
    }
}

void McpObjectChangeCheck::checkObjectType(ObjectEntityDesc const& original, ObjectEntityDesc const& changed)
{
    auto const isCell = changed._object.getObjectType() == ObjectType_Cell;
    if (isCell && !changed._creature) {
        fail("type.cell", "only an object that belongs to a creature can be a cell, and object " + std::to_string(changed._object._id) + " belongs to none.");
    }
    if (!isCell && original._object.getObjectType() == ObjectType_Cell && original._creature) {
        fail(
            "type",
            "object " + std::to_string(changed._object._id) + " is a cell of creature " + std::to_string(original._creature->_id)
                + "; change_object does not take a cell out of its creature.");
    }
}

void McpObjectChangeCheck::checkConnections(ObjectDesc const& original, ObjectDesc const& changed)
{
    if (changed._connections == original._connections) {
        return;
    }
    // Only chooses the message, since a differing list is refused in the end anyway. A new entry
    // with an existing object and distance 1 passes the loop and gets the general refusal below;
    // with distance -1 it is reported as connections[0].distance.
    for (size_t index = 0; index < changed._connections.size(); ++index) {
        auto const& connection = changed._connections[index];
        auto path = "connections[" + std::to_string(index) + "]";
        // Needs its own test, because the object's own id does exist in the world and would pass
        // the next one.
        if (connection._objectId == changed._id) {
            fail(path + ".objectId", "an object cannot be connected to itself.");
        }
        if (!isObjectInWorld(connection._objectId)) {
            fail(path + ".objectId", "there is no object with id " + std::to_string(connection._objectId) + ".");
        }
        // NaN compares false with everything and infinity is above 0, so the comparison alone
        // would let both through.
        if (!std::isfinite(connection._distance) || connection._distance <= 0) {
            fail(path + ".distance", "must be greater than 0.");
        }
    }
    fail(
        "connections",
        "change_object does not change connections. Connect objects with glue_selection or connect_selection_to_surroundings and separate "
        "them with cut_connections.");
}

void McpObjectChangeCheck::checkReferences(ObjectEntityDesc const& original, ObjectEntityDesc const& changed)
{
    auto const* originalCell = std::get_if<CellDesc>(&original._object._type);
    auto const* changedCell = std::get_if<CellDesc>(&changed._object._type);
    // A mismatch that the original already had is tolerated, so unrelated edits still work. If the
    // creature is 5 and the cell said 3 before, 3 passes, 5 passes and 9 is refused.
    if (changedCell && changed._creature && changedCell->_creatureId != changed._creature->_id
        && !(originalCell && originalCell->_creatureId == changedCell->_creatureId)) {
        fail(
            "object.type.cell.creatureId",
            "the cell belongs to creature " + std::to_string(changed._creature->_id) + "; change_object does not move a cell to another creature.");
    }
    if (original._creature && changed._creature && changed._creature->_genomeId != original._creature->_genomeId) {
        fail(
            "creature.genomeId",
            "the creature has genome " + std::to_string(original._creature->_genomeId) + "; change_object does not give a creature another genome.");
    }
    // The engine keeps a seed's spawning point by its place in the world and writes an unknown one as lost.
    auto const spawningPointId = getSpawningPointId(changed._object);
    // The lookup fetches the simulation data, so it comes last and runs only for an id that is
    // present and new. An unchanged id passes without it.
    if (spawningPointId && spawningPointId != getSpawningPointId(original._object) && !isSpawningPointInWorld(*spawningPointId)) {
        fail("object.type.cell.constructor.spawningPointId", "there is no spawning point with id " + std::to_string(*spawningPointId) + ".");
    }
}

void McpObjectChangeCheck::checkCellCount(ObjectEntityDesc const& original, ObjectEntityDesc const& changed)
{
    if (original._creature && changed._creature && changed._creature->_numCells != original._creature->_numCells) {
        // The clamp keeps a negative count from turning into a huge one in the unsigned cast: -1
        // would read 18446744073709551615.
        fail(
            "creature.numCells",
            "the creature has " + StringHelper::formatCount(static_cast<uint64_t>(std::max(original._creature->_numCells, 0)), "cell")
                + "; the count follows the cells in the world, and change_object neither adds nor removes one.");
    }
}
