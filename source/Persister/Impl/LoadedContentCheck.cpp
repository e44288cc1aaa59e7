#include "LoadedContentCheck.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "Data/Description/DescriptionConstants.h"
#include "Data/Description/WorldSizeBounds.h"
#include "Data/Description/WorldSpace.h"

namespace
{
    bool isFinite(RealVector2D const& value)
    {
        return std::isfinite(value.x) && std::isfinite(value.y);
    }

    void repairVelocity(RealVector2D& velocity)
    {
        if (!isFinite(velocity)) {
            velocity = RealVector2D{};
        }
    }

    void repairEnergy(float& energy)
    {
        if (!std::isfinite(energy)) {
            energy = 0;
        }
    }

    void refuse(std::string const& what, uint64_t id, std::string const& problem)
    {
        throw std::runtime_error(what + " " + std::to_string(id) + " " + problem);
    }

    // The engine indexes its grids by positions inside the world; a finite position far outside is moved to
    // its periodic image, as the engine moves any position.
    void wrapPosition(RealVector2D& pos, WorldSpace const& space, std::string const& what, uint64_t id)
    {
        if (!isFinite(pos)) {
            refuse(what, id, "has a position that is not a finite number.");
        }
        pos = space.correctPosition(pos);
    }

    std::string formatNumber(float value)
    {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }

    // The angles of one connection list sum to 360 degrees; the margin leaves room for rounding.
    bool isConnectionAngle(float angle)
    {
        return angle >= -1.0f && angle <= 361.0f;
    }

    void repairObjectEnergies(ObjectDesc& object)
    {
        std::visit(
            [](auto& type) {
                using Type = std::decay_t<decltype(type)>;
                if constexpr (std::is_same_v<Type, CellDesc>) {
                    repairEnergy(type._usableEnergy);
                    repairEnergy(type._rawEnergy);
                } else {
                    repairEnergy(type._energy);
                }
            },
            object._type);
    }

    using IdSet = std::unordered_set<uint64_t>;

    void checkObject(ObjectDesc& object, WorldSpace const& space, IdSet const& objectIds, IdSet const& creatureIds)
    {
        wrapPosition(object._pos, space, "Object", object._id);
        repairVelocity(object._vel);
        repairObjectEnergies(object);
        if (object._connections.size() > MAX_OBJECT_CONNECTIONS) {
            refuse(
                "Object",
                object._id,
                "has " + std::to_string(object._connections.size()) + " connections; at most " + std::to_string(MAX_OBJECT_CONNECTIONS) + " are possible.");
        }
        for (auto const& connection : object._connections) {
            if (!objectIds.contains(connection._objectId)) {
                refuse("Object", object._id, "connects to object " + std::to_string(connection._objectId) + ", which the file does not hold.");
            }
            if (!std::isfinite(connection._distance) || !std::isfinite(connection._angleFromPrevious)) {
                refuse("Object", object._id, "has a connection whose distance or angle is not a finite number.");
            }
            if (!isConnectionAngle(connection._angleFromPrevious)) {
                refuse(
                    "Object",
                    object._id,
                    "has a connection angle of " + formatNumber(connection._angleFromPrevious) + " degrees; connection angles lie between 0 and 360.");
            }
        }
        if (auto cell = std::get_if<CellDesc>(&object._type); cell && !creatureIds.contains(cell->_creatureId)) {
            refuse("Object", object._id, "belongs to creature " + std::to_string(cell->_creatureId) + ", which the file does not hold.");
        }
    }

    template <typename Desc>
    std::unordered_set<uint64_t> collectIds(std::vector<Desc> const& descs)
    {
        std::unordered_set<uint64_t> result;
        for (auto const& desc : descs) {
            result.insert(desc._id);
        }
        return result;
    }

    // The engine takes no list with a repeated id: the world would be aborted after it had replaced the current one.
    template <typename Desc>
    void checkUniqueIds(std::vector<Desc> const& descs, std::string const& what)
    {
        std::unordered_set<uint64_t> ids;
        for (auto const& desc : descs) {
            if (!ids.insert(desc._id).second) {
                throw std::runtime_error(what + " id " + std::to_string(desc._id) + " occurs twice.");
            }
        }
    }
}

void checkLoadedSimulation(SimulationDesc& simulation)
{
    if (!WorldSizeBounds::contains(simulation._worldSize)) {
        throw std::runtime_error(
            "The world size " + std::to_string(simulation._worldSize.x) + " x " + std::to_string(simulation._worldSize.y) + " is outside the range of "
            + std::to_string(WorldSizeBounds::MinExtent) + " to " + std::to_string(WorldSizeBounds::MaxExtent) + " for width and height.");
    }
    checkLoadedContent(simulation._content, simulation._worldSize);
}

void checkLoadedContent(ContentDesc& content, IntVector2D const& worldSize)
{
    WorldSpace const space(worldSize);
    checkUniqueIds(content._objects, "Object");
    checkUniqueIds(content._energies, "Energy particle");
    checkUniqueIds(content._creatures, "Creature");
    checkUniqueIds(content._genomes, "Genome");
    checkUniqueIds(content._spawningPoints, "Spawning point");
    auto const objectIds = collectIds(content._objects);
    auto const creatureIds = collectIds(content._creatures);
    auto const genomeIds = collectIds(content._genomes);
    for (auto& object : content._objects) {
        checkObject(object, space, objectIds, creatureIds);
    }
    for (auto const& creature : content._creatures) {
        if (!genomeIds.contains(creature._genomeId)) {
            refuse("Creature", creature._id, "has genome " + std::to_string(creature._genomeId) + ", which the file does not hold.");
        }
    }
    for (auto& energy : content._energies) {
        wrapPosition(energy._pos, space, "Energy particle", energy._id);
        repairVelocity(energy._vel);
        repairEnergy(energy._energy);
    }
    for (auto& point : content._spawningPoints) {
        wrapPosition(point._pos, space, "Spawning point", point._id);
    }
}
