/*
 * Moves a content to proportional places in a world of another size without stretching its
 * structures. Connected objects are gathered into structures, and each structure gets one common
 * shift derived from its scaled centre. Energy particles and spawning points have no connections
 * to preserve, so their positions are scaled one by one.
 */
#include "DescEditService.h"

#include <unordered_set>

#include "Data/Description/WorldSpace.h"

namespace
{
    RealVector2D scaled(RealVector2D const& pos, RealVector2D const& ratio)
    {
        return {pos.x * ratio.x, pos.y * ratio.y};
    }
}

void DescEditService::scaleToWorldSize(ContentDesc& content, IntVector2D const& oldSize, IntVector2D const& newSize) const
{
    if (oldSize.x <= 0 || oldSize.y <= 0 || newSize.x <= 0 || newSize.y <= 0 || oldSize == newSize) {
        return;
    }
    // A centre is a plain mean, which needs the structure in one piece: objects at 1 and 99 in a
    // width of 100 would average to 50, far from both.
    makeConnectedObjectsContiguous(content, oldSize);
    WorldSpace const oldSpace(oldSize);
    WorldSpace const newSpace(newSize);
    RealVector2D const ratio{static_cast<float>(newSize.x) / static_cast<float>(oldSize.x), static_cast<float>(newSize.y) / static_cast<float>(oldSize.y)};

    // The structures are found in content order, so that the result does not depend on hashing.
    auto const cache = content.createCache();
    std::unordered_set<uint64_t> visited;
    std::vector<uint64_t> structure;
    for (auto const& root : content._objects) {
        if (!visited.insert(root._id).second) {
            continue;
        }
        structure.assign(1, root._id);
        // The list grows while it is walked, hence the index instead of iterators.
        for (size_t index = 0; index < structure.size(); ++index) {
            for (auto const& connection : content.getObjectRef(structure[index], cache)._connections) {
                if (visited.insert(connection._objectId).second) {
                    structure.emplace_back(connection._objectId);
                }
            }
        }
        RealVector2D center;
        for (auto const id : structure) {
            center += content.getObjectRef(id, cache)._pos;
        }
        center = center / static_cast<float>(structure.size());
        auto const wrappedCenter = oldSpace.correctPosition(center);
        // From width 100 to 200, objects at 10 and 12 have centre 11, which scales to 22; both
        // shift by 11 to 21 and 23, still 2 apart.
        auto const offset = scaled(wrappedCenter, ratio) - center;
        for (auto const id : structure) {
            auto& object = content.getObjectRef(id, cache);
            object._pos = newSpace.correctPosition(object._pos + offset);
        }
    }
    for (auto& energy : content._energies) {
        energy._pos = newSpace.correctPosition(scaled(oldSpace.correctPosition(energy._pos), ratio));
    }
    for (auto& spawningPoint : content._spawningPoints) {
        spawningPoint._pos = newSpace.correctPosition(scaled(oldSpace.correctPosition(spawningPoint._pos), ratio));
    }
}
