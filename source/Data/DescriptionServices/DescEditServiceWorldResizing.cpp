/*
 * Fits a content to another world size by repeating or cutting it, and pulls connected structures
 * into one piece on the torus. Resizing makes the structures contiguous, then cuts one copy of the
 * content per tile, shifts it to its tile and merges it into a result whose positions are wrapped
 * into the new world last. Cutting also repairs what referred to removed objects, from connections
 * up to genomes. The id counter has to be raised before the first tile is merged under fresh ids.
 */
#include "DescEditService.h"

#include <unordered_map>
#include <unordered_set>

#include "Base/NumberGenerator.h"

// Walks each structure breadth-first from its first object in content order, which keeps its
// place. Any other object is moved at most once, relative to a neighbour already placed, so
// positions may end up outside the world. A structure that closes around the whole torus cannot be
// flattened completely: some connection still spans it.
void DescEditService::makeConnectedObjectsContiguous(ContentDesc& content, IntVector2D const& worldSize) const
{
    // Holds the ids not placed yet. A connection to an id that is not in the content is not found
    // here either and is skipped.
    std::unordered_set<uint64_t> unvisited;
    for (auto const& object : content._objects) {
        unvisited.insert(object._id);
    }
    auto const cache = content.createCache();
    WorldSpace const space(worldSize);

    // Roots are taken in content order so that the layout does not depend on hashing.
    size_t nextRootCandidate = 0;
    std::vector<uint64_t> front;
    std::vector<uint64_t> next;
    while (true) {
        if (front.empty()) {
            while (nextRootCandidate < content._objects.size() && !unvisited.contains(content._objects[nextRootCandidate]._id)) {
                ++nextRootCandidate;
            }
            if (nextRootCandidate == content._objects.size()) {
                return;
            }
            auto const rootId = content._objects[nextRootCandidate]._id;
            unvisited.erase(rootId);
            front.emplace_back(rootId);
        }
        next.clear();
        for (auto const& id : front) {
            auto const& object = content.getObjectRef(id, cache);
            for (auto const& connection : object._connections) {
                if (!unvisited.contains(connection._objectId)) {
                    continue;
                }
                auto& neighbor = content.getObjectRef(connection._objectId, cache);
                // In a world 100 wide, a neighbour at x = 3 of an object at x = 98 moves to 103.
                neighbor._pos += space.periodicOffset(object._pos, neighbor._pos);
                unvisited.erase(connection._objectId);
                next.emplace_back(connection._objectId);
            }
        }
        std::swap(front, next);
    }
}

namespace
{
    float toFloat(int32_t value)
    {
        return static_cast<float>(value);
    }

    void raiseIdCounterAboveContent(ContentDesc const& content)
    {
        auto& numberGenerator = NumberGenerator::get();
        for (auto const& object : content._objects) {
            numberGenerator.adaptMaxObjectId(object._id);
        }
        for (auto const& energy : content._energies) {
            numberGenerator.adaptMaxObjectId(energy._id);
        }
        for (auto const& creature : content._creatures) {
            numberGenerator.adaptMaxObjectId(creature._id);
        }
        for (auto const& genome : content._genomes) {
            numberGenerator.adaptMaxObjectId(genome._id);
        }
        for (auto const& spawningPoint : content._spawningPoints) {
            numberGenerator.adaptMaxObjectId(spawningPoint._id);
        }
    }

    // Removes what lies outside the new world and everything that refers to it.
    void cutTile(ContentDesc& tile, RealVector2D const& offset, IntVector2D const& oldSize, IntVector2D const& newSize)
    {
        WorldSpace const space(oldSize);
        auto isInside = [&](RealVector2D const& pos) {
            // Contiguous structures may reach past the old border, so the wrapped position is
            // tested. With old width 100, new width 250 and offset 200, x = 40 gives 240 and
            // stays, while x = 60 gives 260 and is cut.
            auto const wrapped = space.correctPosition(pos);
            return wrapped.x + offset.x < toFloat(newSize.x) && wrapped.y + offset.y < toFloat(newSize.y);
        };

        std::unordered_set<uint64_t> removedObjectIds;
        for (auto const& object : tile._objects) {
            if (!isInside(object._pos)) {
                removedObjectIds.insert(object._id);
            }
        }
        std::erase_if(tile._objects, [&](ObjectDesc const& object) { return removedObjectIds.contains(object._id); });
        std::erase_if(tile._energies, [&](EnergyDesc const& energy) { return !isInside(energy._pos); });
        std::erase_if(tile._spawningPoints, [&](SpawningPointDesc const& spawningPoint) { return !isInside(spawningPoint._pos); });

        std::unordered_map<uint64_t, int32_t> remainingCellsByCreatureId;
        for (auto& object : tile._objects) {
            DescEditService::removeConnectionsTo(object, removedObjectIds);
            if (object.getObjectType() != ObjectType_Cell) {
                continue;
            }
            auto& cell = object.getCellRef();
            // Without the reset, the constructor would keep the id of a cell that is gone from
            // this tile.
            if (cell._constructor.has_value() && cell._constructor->_lastConstructedCellId.has_value()
                && removedObjectIds.contains(*cell._constructor->_lastConstructedCellId)) {
                cell._constructor->_lastConstructedCellId.reset();
            }
            ++remainingCellsByCreatureId[cell._creatureId];
        }

        std::unordered_set<uint64_t> removedCreatureIds;
        std::unordered_set<uint64_t> genomeIdCandidates;
        // The map has an entry only for creatures with at least one cell left, so a creature that
        // had no cells before the cut goes as well.
        std::erase_if(tile._creatures, [&](CreatureDesc const& creature) {
            if (remainingCellsByCreatureId.contains(creature._id)) {
                return false;
            }
            removedCreatureIds.insert(creature._id);
            genomeIdCandidates.insert(creature._genomeId);
            return true;
        });
        std::unordered_set<uint64_t> genomeIdsInUse;
        for (auto& creature : tile._creatures) {
            creature._numCells = remainingCellsByCreatureId.at(creature._id);
            // Only references to creatures removed here are cleared; an ancestor id that was
            // already absent from the content stays.
            if (creature._ancestorId.has_value() && removedCreatureIds.contains(*creature._ancestorId)) {
                creature._ancestorId.reset();
            }
            genomeIdsInUse.insert(creature._genomeId);
        }
        // A genome goes only if a removed creature used it and no remaining one does; genomes
        // without any creature are kept.
        std::erase_if(tile._genomes, [&](GenomeDesc const& genome) { return genomeIdCandidates.contains(genome._id) && !genomeIdsInUse.contains(genome._id); });
    }
}

void DescEditService::resizeWorld(ContentDesc& content, IntVector2D const& oldSize, IntVector2D const& newSize) const
{
    // Sizes of zero would divide by zero in the tile count. For equal sizes the content is not
    // even made contiguous.
    if (oldSize.x <= 0 || oldSize.y <= 0 || newSize.x <= 0 || newSize.y <= 0 || oldSize == newSize) {
        return;
    }
    // A new simulation restarts the id counter at 0, so new tile ids must be drawn above the content's ids.
    raiseIdCounterAboveContent(content);
    // Must precede the tiling: neighbours at 1 and 99 are 2 apart across the border of a world 100
    // wide, but would be 98 apart in one 200 wide.
    makeConnectedObjectsContiguous(content, oldSize);

    // Rounds up, so a partly covered tile counts: from 100 to 250 gives 3 tiles, from 100 to 60
    // gives 1.
    auto const tilesX = (newSize.x + oldSize.x - 1) / oldSize.x;
    auto const tilesY = (newSize.y + oldSize.y - 1) / oldSize.y;

    ContentDesc result;
    for (int32_t i = 0; i < tilesX; ++i) {
        for (int32_t j = 0; j < tilesY; ++j) {
            RealVector2D const offset{toFloat(i * oldSize.x), toFloat(j * oldSize.y)};
            auto tile = content;
            // Cut before shifting, since the cut adds the offset itself.
            cutTile(tile, offset, oldSize, newSize);
            forEachPosition(tile, [&](RealVector2D& pos) { pos += offset; });
            result.add(std::move(tile), i != 0 || j != 0);
        }
    }

    WorldSpace const newSpace(newSize);
    forEachPosition(result, [&](RealVector2D& pos) { pos = newSpace.correctPosition(pos); });
    content = std::move(result);
}
