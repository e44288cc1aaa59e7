/*
 * Moves, links, thins out and flattens content made of objects, energies and spawning points.
 * Centring, rotation and added velocity refer to one mean position. Overlap tests and linking both
 * sort positions into unit cells, so only nearby entries are compared; the caller's occupancy map
 * carries the taken places from call to call, whereas the link grid is rebuilt each time.
 * Connections name objects by id and store angles relative to the previous connection, so removing
 * objects has to repair the connections that remain.
 */
#include "DescEditService.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "Base/Math.h"

DescEditService& DescEditService::get()
{
    static DescEditService instance;
    return instance;
}

// Unweighted mean of the positions, taken without regard to the world's wrap-around, so content
// lying across a border gets a centre between its two parts. Content without any position has no
// meaningful centre, as the count is 0.
RealVector2D DescEditService::getCenter(ContentDesc const& content) const
{
    RealVector2D sum;
    forEachPosition(content, [&](RealVector2D const& pos) { sum += pos; });
    auto const count = content._objects.size() + content._energies.size() + content._spawningPoints.size();
    return sum / static_cast<float>(count);
}

// Shifts by the gap between the wanted and the current mean, which leaves relative positions
// unchanged.
void DescEditService::setCenter(ContentDesc& content, RealVector2D const& center) const
{
    translate(content, center - getCenter(content));
}

void DescEditService::translate(ContentDesc& content, RealVector2D const& delta) const
{
    forEachPosition(content, [&](RealVector2D& pos) { pos += delta; });
}

void DescEditService::rotate(ContentDesc& content, float angle) const
{
    auto const rotationMatrix = Math::calcRotationMatrix(angle);
    // Taken before the loop, because the pivot must stay fixed while the positions change one by
    // one. Only positions turn; velocities keep their direction.
    auto const center = getCenter(content);
    forEachPosition(content, [&](RealVector2D& pos) { pos = center + Math::applyMatrix(rotationMatrix, pos - center); });
}

// Adds to the existing velocities instead of replacing them. Spawning points get none but still
// count towards the centre that the rotation refers to.
void DescEditService::addVelocity(ContentDesc& content, RealVector2D const& velocity, float angularVelocity) const
{
    auto const center = getCenter(content);
    for (auto& object : content._objects) {
        object._vel += Math::velocityWithRotation(object._pos - center, velocity, static_cast<double>(angularVelocity));
    }
    for (auto& energy : content._energies) {
        energy._vel += Math::velocityWithRotation(energy._pos - center, velocity, static_cast<double>(angularVelocity));
    }
}

namespace
{
    // Cuts the fraction off, so 3.7 goes to cell 3 and both -0.5 and 0.5 go to cell 0. Positions
    // less than 1 apart differ by at most one cell per axis. Storing and looking up must use this
    // same mapping.
    IntVector2D toCell(RealVector2D const& pos)
    {
        return {static_cast<int32_t>(pos.x), static_cast<int32_t>(pos.y)};
    }

    // The space test reads the occupancy map and not target, so the map has to contain whatever in
    // target should block new entities.
    template <typename Entity>
    void addEntitiesIfSpaceAvailable(
        std::vector<Entity>& target,
        OccupancyMap& occupancyMap,
        std::vector<Entity> const& source,
        WorldSpace const& space,
        float distance)
    {
        for (auto const& entity : source) {
            if (DescEditService::get().isSpaceOccupied(occupancyMap, space, entity._pos, distance)) {
                continue;
            }
            target.emplace_back(entity);
            // Recorded at once, so later entries of the same source are tested against this one
            // too.
            occupancyMap[toCell(entity._pos)].emplace_back(entity._pos);
        }
    }
}

// The comparison is strict: an entry exactly distance away does not occupy the space, and with
// distance 0 nothing does.
bool DescEditService::isSpaceOccupied(OccupancyMap const& occupancyMap, WorldSpace const& space, RealVector2D const& position, float distance) const
{
    // Number of cells to search on each side: 0.5 gives 1 and thus 3 x 3 cells, 1.5 gives 2 and
    // thus 5 x 5.
    auto const radius = static_cast<int32_t>(std::ceil(distance));
    if (radius < 0) {
        return false;
    }
    auto const cell = toCell(position);
    for (int32_t dx = -radius; dx <= radius; ++dx) {
        for (int32_t dy = -radius; dy <= radius; ++dy) {
            auto const findResult = occupancyMap.find({cell.x + dx, cell.y + dy});
            if (findResult == occupancyMap.end()) {
                continue;
            }
            for (auto const& recorded : findResult->second) {
                if (Math::length(position - space.correctPosition(recorded)) < distance) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The three lists share one map and objects go first, so an object keeps an energy of the same
// source off its place and not the reverse. Creatures and genomes of source are not transferred.
void DescEditService::addIfSpaceAvailable(
    ContentDesc& target,
    OccupancyMap& occupancyMap,
    ContentDesc const& source,
    float distance,
    IntVector2D const& worldSize) const
{
    WorldSpace const space(worldSize);
    addEntitiesIfSpaceAvailable(target._objects, occupancyMap, source._objects, space, distance);
    addEntitiesIfSpaceAvailable(target._energies, occupancyMap, source._energies, space, distance);
    addEntitiesIfSpaceAvailable(target._spawningPoints, occupancyMap, source._spawningPoints, space, distance);
}

namespace
{
    // Looks at connections starting at the direct neighbours of object, not at all connections in
    // content, which bounds the work per candidate. Say A(0,0) is linked to B(1,0), C(1,1) and
    // D(0,1): the candidate B to D is refused because A, a neighbour of B, has a link to C that
    // crosses it.
    bool crossesConnectionsOf(
        ContentDesc& content,
        std::shared_ptr<_ContentDescCache> const& cache,
        ObjectDesc const& object,
        RealVector2D const& segmentStart,
        RealVector2D const& segmentEnd)
    {
        for (auto const& connection : object._connections) {
            auto const& neighbor = content.getObjectRef(connection._objectId, cache);
            for (auto const& neighborConnection : neighbor._connections) {
                auto const& neighborOfNeighbor = content.getObjectRef(neighborConnection._objectId, cache);
                if (Math::crossing(segmentStart, segmentEnd, neighbor._pos, neighborOfNeighbor._pos)) {
                    return true;
                }
            }
        }
        return false;
    }
}

// Rebuilds the links from scratch: earlier connections are discarded, then each non-fluid object
// picks partners within maxDistance. The result depends on the order of the objects, since links
// made early take up slots and block those that would cross them.
void DescEditService::connectObjects(ContentDesc& content, float maxDistance) const
{
    for (auto& object : content._objects) {
        object._connections.clear();
    }

    // Holds indices into _objects, so that list must not grow, shrink or be reordered until the
    // linking is done.
    std::unordered_map<IntVector2D, std::vector<size_t>, IntVector2DHash> grid;
    for (size_t index = 0; index < content._objects.size(); ++index) {
        grid[toCell(content._objects[index]._pos)].emplace_back(index);
    }
    auto const cache = content.createCache();

    struct Candidate
    {
        size_t index;
        float distance;
    };
    std::vector<Candidate> candidates;
    for (size_t index = 0; index < content._objects.size(); ++index) {
        auto& object = content._objects[index];
        if (object.getObjectType() == ObjectType_Fluid) {
            continue;
        }
        candidates.clear();
        // Range of cells that can contain a partner, with a margin of 0.5: x = 5.2 and maxDistance
        // 1.5 give the cells 3 to 7.
        auto const minX = static_cast<int32_t>(object._pos.x - maxDistance - 0.5f);
        auto const maxX = static_cast<int32_t>(object._pos.x + maxDistance + 0.5f);
        auto const minY = static_cast<int32_t>(object._pos.y - maxDistance - 0.5f);
        auto const maxY = static_cast<int32_t>(object._pos.y + maxDistance + 0.5f);
        for (int32_t gridX = minX; gridX <= maxX; ++gridX) {
            for (int32_t gridY = minY; gridY <= maxY; ++gridY) {
                auto const findResult = grid.find({gridX, gridY});
                if (findResult == grid.end()) {
                    continue;
                }
                // The object finds itself here at distance 0; the id comparison below sorts it
                // out.
                for (auto const& otherIndex : findResult->second) {
                    auto const distance = Math::length(content._objects[otherIndex]._pos - object._pos);
                    if (distance <= maxDistance) {
                        candidates.push_back({otherIndex, distance});
                    }
                }
            }
        }
        // Nearest first, so that short links claim the slots and longer ones crossing them are
        // refused. The stable sort keeps equally distant candidates, common on regular lattices,
        // in scan order, which makes the outcome repeatable.
        std::stable_sort(candidates.begin(), candidates.end(), [](auto const& left, auto const& right) { return left.distance < right.distance; });

        for (auto const& candidate : candidates) {
            auto& other = content._objects[candidate.index];
            if (other.getObjectType() == ObjectType_Fluid || other._id == object._id) {
                continue;
            }
            // Both ends need a free slot. A full partner does not end the search, as a later
            // candidate may still have room.
            if (std::ssize(object._connections) >= MAX_OBJECT_CONNECTIONS || std::ssize(other._connections) >= MAX_OBJECT_CONNECTIONS) {
                continue;
            }
            // A pair can come up twice, once from each end.
            if (object.isConnectedTo(other._id)) {
                continue;
            }
            // Checked from both ends, because each call sees only the links around its own object.
            if (crossesConnectionsOf(content, cache, object, object._pos, other._pos) || crossesConnectionsOf(content, cache, other, object._pos, other._pos)) {
                continue;
            }
            content.addConnection(object._id, other._id, cache);
        }
    }
}

// Drops the connections to removed ids but keeps the sum of the angles: the angle of a dropped
// connection goes to the next kept one. Angles 90, 90, 180 without the second become 90, 270.
void DescEditService::removeConnectionsTo(ObjectDesc& object, std::unordered_set<uint64_t> const& removedIds)
{
    std::vector<ConnectionDesc> keptConnections;
    keptConnections.reserve(object._connections.size());
    float pendingAngle = 0;
    for (auto const& connection : object._connections) {
        if (removedIds.contains(connection._objectId)) {
            pendingAngle += connection._angleFromPrevious;
            continue;
        }
        auto keptConnection = connection;
        keptConnection._angleFromPrevious += pendingAngle;
        pendingAngle = 0;
        keptConnections.emplace_back(keptConnection);
    }
    // The connections form a circle, so angles left over at the end belong to the first kept one:
    // 90, 90, 180 without the third become 270, 90. If none is kept, there is nothing to correct.
    if (!keptConnections.empty()) {
        keptConnections.front()._angleFromPrevious += pendingAngle;
    }
    object._connections = std::move(keptConnections);
}

// Removes the matching objects, then creatures left without cells, then connections to the removed
// objects. Genomes stay, even if no creature refers to them any more.
void DescEditService::removeObjects(ContentDesc& content, std::function<bool(ObjectDesc const&)> const& predicate) const
{
    std::unordered_set<uint64_t> removedIds;
    // The ids are noted while erasing, since the objects are gone afterwards and connections know
    // them only by id.
    std::erase_if(content._objects, [&](ObjectDesc const& object) {
        if (predicate(object)) {
            removedIds.insert(object._id);
            return true;
        }
        return false;
    });

    std::unordered_set<uint64_t> creatureIdsInUse;
    for (auto const& object : content._objects) {
        if (object.getObjectType() == ObjectType_Cell) {
            creatureIdsInUse.insert(object.getCellRef()._creatureId);
        }
    }
    // Runs before the early return, so creatures without cells are dropped even if the predicate
    // matched nothing.
    std::erase_if(content._creatures, [&](CreatureDesc const& creature) { return !creatureIdsInUse.contains(creature._id); });

    if (removedIds.empty()) {
        return;
    }
    for (auto& object : content._objects) {
        removeConnectionsTo(object, removedIds);
    }
}

namespace
{
    // Returns a reference into the map, valid as long as the entry exists, and throws for an
    // unknown key.
    template <typename Map, typename Key>
    auto const& lookUp(Map const& map, Key const& key)
    {
        auto const findResult = map.find(key);
        if (findResult == map.end()) {
            throw std::out_of_range("invalid unordered_map<K, T> key");
        }
        return findResult->second;
    }
}

// The order of the result is fixed: energies, spawning points, then objects. Entities of cells
// also receive their creature and, by way of its genome id, their genome.
std::vector<EntityDesc> DescEditService::toEntities(ContentDesc const& content) const
{
    std::vector<EntityDesc> result;
    result.reserve(content._energies.size() + content._spawningPoints.size() + content._objects.size());
    for (auto const& energy : content._energies) {
        result.emplace_back(energy);
    }
    for (auto const& spawningPoint : content._spawningPoints) {
        result.emplace_back(spawningPoint);
    }

    // The maps point into content and last only for this call. With a duplicate id, try_emplace
    // keeps the first entry.
    std::unordered_map<uint64_t, GenomeDesc const*> genomeById;
    for (auto const& genome : content._genomes) {
        genomeById.try_emplace(genome._id, &genome);
    }
    std::unordered_map<uint64_t, CreatureDesc const*> creatureById;
    std::unordered_map<uint64_t, GenomeDesc const*> genomeByCreatureId;
    for (auto const& creature : content._creatures) {
        creatureById.try_emplace(creature._id, &creature);
        auto const findResult = genomeById.find(creature._genomeId);
        if (findResult != genomeById.end()) {
            genomeByCreatureId.try_emplace(creature._id, findResult->second);
        }
    }

    for (auto const& object : content._objects) {
        ObjectEntityDesc entity;
        entity._object = object;
        if (object.getObjectType() == ObjectType_Cell) {
            auto const creatureId = object.getCellRef()._creatureId;
            // A cell must have its creature in content, otherwise the lookup throws; a missing
            // genome is tolerated and simply not set.
            entity._creature = *lookUp(creatureById, creatureId);
            auto const findResult = genomeByCreatureId.find(creatureId);
            if (findResult != genomeByCreatureId.end()) {
                entity._genome = *findResult->second;
            }
        }
        result.emplace_back(std::move(entity));
    }
    return result;
}

// An object entity wraps its object, so its id lies one level deeper than in the other kinds. With
// if constexpr, each type compiles only the branch that fits its members.
uint64_t DescEditService::getEntityId(EntityDesc const& entity) const
{
    return std::visit(
        [](auto const& alternative) -> uint64_t {
            if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, ObjectEntityDesc>) {
                return alternative._object._id;
            } else {
                return alternative._id;
            }
        },
        entity);
}

// Makes the same distinction as getEntityId, since the position of an object entity also sits in
// the wrapped object.
RealVector2D DescEditService::getEntityPos(EntityDesc const& entity) const
{
    return std::visit(
        [](auto const& alternative) -> RealVector2D {
            if constexpr (std::is_same_v<std::decay_t<decltype(alternative)>, ObjectEntityDesc>) {
                return alternative._object._pos;
            } else {
                return alternative._pos;
            }
        },
        entity);
}
