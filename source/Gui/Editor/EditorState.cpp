/*
 * Implements the shared editing state around a cached selection summary. updateSelection copies
 * the summary from the facade, and the emptiness checks and the geometry read only that copy, so
 * they are as current as the last call. The inspected entities are kept separately, keyed by their
 * id.
 */
#include "EditorState.h"

#include "Data/DescriptionServices/DescEditService.h"

namespace
{
    RealVector2D toRealVector(float2 const& value)
    {
        return {value.x, value.y};
    }
}

EditorState& EditorState::get()
{
    static EditorState instance;
    return instance;
}

void EditorState::clearSelectionData()
{
    _selectionShallowData = {};
}

void EditorState::updateSelection()
{
    _selectionShallowData = SimulationFacade::get()->getSelectionShallowData();
}

bool EditorState::isSelectionEmpty() const
{
    auto const& data = _selectionShallowData;
    // Objects reached only through their network count as well, as do particles and spawning
    // points.
    return data.numObjects == 0 && data.numClusterObjects == 0 && data.numParticles == 0 && data.numSpawningPoints == 0;
}

bool EditorState::isObjectSelectionEmpty() const
{
    return _selectionShallowData.numObjects == 0;
}

SelectionGeometry EditorState::getSelectionGeometry(bool networks) const
{
    auto const& data = _selectionShallowData;
    // Centre, velocity and bounds come from the same set, so the two kinds of selection are never
    // mixed.
    if (networks) {
        return {
            toRealVector(data.clusterPos),
            toRealVector(data.clusterVel),
            data.clusterBoundsMin.x,
            data.clusterBoundsMin.y,
            data.clusterBoundsMax.x,
            data.clusterBoundsMax.y};
    }
    return {toRealVector(data.pos), toRealVector(data.vel), data.boundsMin.x, data.boundsMin.y, data.boundsMax.x, data.boundsMax.y};
}

void EditorState::addInspectedEntity(EntityDesc const& entity)
{
    _inspectedEntities.insert_or_assign(DescEditService::get().getEntityId(entity), entity);
}

void EditorState::setInspectedEntities(std::vector<EntityDesc> const& entities)
{
    // Entities missing from the new list are no longer inspected afterwards.
    _inspectedEntities.clear();
    for (auto const& entity : entities) {
        _inspectedEntities.emplace(DescEditService::get().getEntityId(entity), entity);
    }
}
