#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Description/WorldSpace.h"

#include "EntityDesc.h"
#include "OccupancyMap.h"

// Stateless toolbox that edits a content in memory before it goes to the simulation or an editor. Every
// operation keeps the references inside the content consistent. Single-threaded per content.
class DescEditService
{
public:
    static DescEditService& get();

    // Mean position of all objects, energy particles and spawning points.
    RealVector2D getCenter(ContentDesc const& content) const;
    void setCenter(ContentDesc& content, RealVector2D const& center) const;
    void translate(ContentDesc& content, RealVector2D const& delta) const;
    // Turns all positions about the centre; velocities and connections stay.
    void rotate(ContentDesc& content, float angle) const;
    // Adds a linear and a rotational velocity (about the centre) to objects and energy particles.
    void addVelocity(ContentDesc& content, RealVector2D const& velocity, float angularVelocity) const;
    // Gives the objects the velocities with which the engine lets a selection turn at angularVelocity degrees
    // per time step: about the centre of the positions taken on the torus around their circular mean, each
    // connected structure in one piece. Energy particles keep theirs.
    void setRotationVelocities(ContentDesc& content, float angularVelocity, IntVector2D const& worldSize) const;

    // True when a recorded position lies closer than distance to position. The recorded position is wrapped
    // into the world, the tested one is not, and the distance is taken without wrapping.
    bool isSpaceOccupied(OccupancyMap const& occupancyMap, WorldSpace const& space, RealVector2D const& position, float distance) const;
    // Appends the source's objects, energy particles and spawning points that have room, recording each placement
    // at once. Creatures and genomes are not transferred; ids stay.
    void addIfSpaceAvailable(ContentDesc& target, OccupancyMap& occupancyMap, ContentDesc const& source, float distance, IntVector2D const& worldSize) const;

    // Replaces all connections by connections between near non-fluid objects, nearest first, at most
    // MAX_OBJECT_CONNECTIONS per object and never crossing a neighbouring connection.
    void connectObjects(ContentDesc& content, float maxDistance) const;

    // Removes the matching objects, the connections to them (folding their angles into the next kept
    // connection) and the creatures left without cells.
    void removeObjects(ContentDesc& content, std::function<bool(ObjectDesc const&)> const& predicate) const;

    std::vector<EntityDesc> toEntities(ContentDesc const& content) const;
    uint64_t getEntityId(EntityDesc const& entity) const;
    RealVector2D getEntityPos(EntityDesc const& entity) const;

    // Adapts the content to a new world size by tiling the old world from the origin and cutting what falls
    // outside; tiles after the first get fresh ids.
    void resizeWorld(ContentDesc& content, IntVector2D const& oldSize, IntVector2D const& newSize) const;
    // Moves the content to the same relative places in a world of another size. A connected structure moves
    // as a whole with its centre, so that its connections keep their lengths; nothing is added or removed.
    void scaleToWorldSize(ContentDesc& content, IntVector2D const& oldSize, IntVector2D const& newSize) const;
    // Moves every connected structure to the periodic images nearest to its neighbours, so that a structure
    // that crossed the world border lies in one piece.
    void makeConnectedObjectsContiguous(ContentDesc& content, IntVector2D const& worldSize) const;

    // Drops the connections to the given ids; the angle of each dropped connection goes to the next kept one
    // (cyclically), so the angles of the kept connections still add up as before.
    static void removeConnectionsTo(ObjectDesc& object, std::unordered_set<uint64_t> const& removedIds);

private:
    DescEditService() = default;
};

// Visits the position of every object, energy particle and spawning point, in that order.
template <typename Content, typename Visitor>
void forEachPosition(Content& content, Visitor const& visitor)
{
    for (auto& object : content._objects) {
        visitor(object._pos);
    }
    for (auto& energy : content._energies) {
        visitor(energy._pos);
    }
    for (auto& spawningPoint : content._spawningPoints) {
        visitor(spawningPoint._pos);
    }
}
