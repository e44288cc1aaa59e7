/*
 * Opens inspection windows around their entities and keeps the windows and EditorState's inspected
 * entities in step. In each frame process() draws the windows first, then drops the closed ones,
 * and now and then replaces the entities with the simulation's current data. A window and its
 * entity are tied by the entity id alone, so a change to one list has to be followed by the other.
 * openInspectionWindows checks everything that can refuse the request before it adds the first
 * entity.
 */
#include "InspectionController.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Data/DescriptionServices/DescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/EditorState.h"
#include "InspectionWindowCascade.h"

namespace
{
    // Unscaled pixels: a new window keeps room for its content inside the view.
    // The largest inspection window (an object's): a window placed no further right or down stays on the screen.
    RealVector2D const LargestWindowSize = {450.0f, 500.0f};
    RealVector2D const OffsetFromEntity = {40.0f, 40.0f};
    constexpr float WindowSpacing = 40.0f;

    float distance(RealVector2D const& a, RealVector2D const& b)
    {
        return std::hypot(a.x - b.x, a.y - b.y);
    }

    std::vector<EntityDesc> withoutEnergyParticlesBesideObjects(std::vector<EntityDesc> entities)
    {
        // Particles are dropped only if an object remains, so a list that had entries keeps at
        // least one. The division by the number of positions in openInspectionWindows relies on
        // this.
        auto hasObject = std::any_of(entities.begin(), entities.end(), [](auto const& entity) { return std::holds_alternative<ObjectEntityDesc>(entity); });
        if (hasObject) {
            std::erase_if(entities, [](auto const& entity) { return std::holds_alternative<EnergyDesc>(entity); });
        }
        return entities;
    }
}

InspectionController& InspectionController::get()
{
    static InspectionController instance;
    return instance;
}

void InspectionController::process()
{
    // Comes before the edit mode check, so windows of a replaced simulation also go while edit
    // mode is off.
    closeWindowsOfAnotherSimulation();
    if (!EditorController::get().isEditMode()) {
        return;
    }
    for (auto const& window : _inspectionWindows) {
        window->process();
    }

    auto& editorState = EditorState::get();
    // Collected after all windows were drawn, so that what they handed to EditorState in this
    // frame is included. The entities of closed windows are left out and thereby forgotten.
    std::vector<InspectionWindow> keptWindows;
    std::vector<EntityDesc> inspectedEntities;
    for (auto const& window : _inspectionWindows) {
        if (!window->isClosed()) {
            keptWindows.emplace_back(window);
            inspectedEntities.emplace_back(editorState.getInspectedEntity(window->getEntityId()));
        }
    }
    _inspectionWindows = std::move(keptWindows);
    editorState.setInspectedEntities(inspectedEntities);
    if (inspectedEntities.empty()) {
        return;
    }

    // Counts only frames with at least one open window in edit mode.
    if (++_refreshCounter >= RefreshPeriod) {
        refreshInspectedEntities(inspectedEntities);
        _refreshCounter = 0;
    }
    // An entity that the refresh no longer returned is not inspected any more, and its window goes
    // with it.
    std::erase_if(_inspectionWindows, [&](auto const& window) { return !editorState.isEntityInspected(window->getEntityId()); });
}

void InspectionController::closeWindowsOfAnotherSimulation()
{
    auto const sessionId = SimulationFacade::get()->getSessionId();
    // On the first call no session is known yet: the id is only recorded.
    if (_sessionId && *_sessionId != sessionId) {
        _inspectionWindows.clear();
        EditorState::get().setInspectedEntities({});
    }
    _sessionId = sessionId;
}

bool InspectionController::canInspectObjects() const
{
    auto const& selection = EditorState::get().getSelectionShallowData();
    return selection.numObjects > 0 || selection.numParticles > 0;
}

bool InspectionController::canInspectCreatures() const
{
    return EditorState::get().getSelectionShallowData().numCreatures > 0;
}

bool InspectionController::canInspectSpawningPoints() const
{
    return EditorState::get().getSelectionShallowData().numSpawningPoints > 0;
}

bool InspectionController::openInspectionWindows(std::vector<EntityDesc> entities, bool creatureWindows)
{
    // Having nothing to open counts as success; false is kept for the exceeded limit, for which
    // the callers show a message.
    if (entities.empty()) {
        return true;
    }
    // Windows of a replaced simulation must not count towards the limit or hide a new entity with
    // the same id.
    closeWindowsOfAnotherSimulation();
    entities = withoutEnergyParticlesBesideObjects(std::move(entities));
    auto borderless = SimulationFacade::get()->getSimulationParameters().borderlessRendering.baseValue;
    auto const& editService = DescEditService::get();

    std::unordered_set<uint64_t> inspectedIds;
    for (auto const& window : _inspectionWindows) {
        inspectedIds.insert(window->getEntityId());
    }
    auto allIds = inspectedIds;
    // Points into entities, which must not be changed from here on.
    std::vector<EntityDesc const*> newEntities;
    for (auto const& entity : entities) {
        auto id = editService.getEntityId(entity);
        allIds.insert(id);
        if (!inspectedIds.contains(id)) {
            newEntities.emplace_back(&entity);
        }
    }
    if (newEntities.empty()) {
        return true;
    }
    // The set counts an entity that is already inspected once: with 18 windows open and 5
    // entities, 3 of them inspected, the total is 20 and still allowed.
    if (std::ssize(allIds) > MaxInspectedEntities) {
        return false;
    }

    auto const& viewport = Viewport::get();
    // The center and the spread use all requested entities, also those that already have a window,
    // so new windows are placed relative to the whole request.
    std::vector<RealVector2D> viewPositions;
    RealVector2D center;
    for (auto const& entity : entities) {
        viewPositions.emplace_back(viewport.mapWorldToViewPosition(editService.getEntityPos(entity), borderless));
        center += viewPositions.back();
    }
    center = center / static_cast<float>(viewPositions.size());
    float maxDistance = 0;
    for (auto const& viewPos : viewPositions) {
        maxDistance = std::max(maxDistance, distance(viewPos, center));
    }
    auto viewSize = RealVector2D{static_cast<float>(viewport.getViewSize().x), static_cast<float>(viewport.getViewSize().y)};
    // Stretches the entities' layout over the view. With a view width of 1900 and a largest
    // distance of 100, the factor is 5, so an entity 100 pixels right of the center gets its
    // window 500 pixels right of it, plus the offset. A single entity, or several at one point,
    // would divide by zero and uses factor 1.
    auto spread = maxDistance == 0 ? RealVector2D{1.0f, 1.0f} : RealVector2D{viewSize.x / maxDistance / 3.8f, viewSize.y / maxDistance / 3.4f};

    // These are the positions at which the windows were opened, not those to which they may have
    // been dragged.
    std::vector<RealVector2D> occupiedPositions;
    for (auto const& window : _inspectionWindows) {
        occupiedPositions.emplace_back(window->getInitialPos());
    }
    auto spacing = GuiStyleService::get().scale(WindowSpacing);
    auto largestWindowSize = LargestWindowSize * GuiStyleService::get().scale(1.0f);
    for (auto const* entity : newEntities) {
        // The entity is registered before its window exists, since the window fetches it from
        // EditorState by id when drawn.
        EditorState::get().addInspectedEntity(*entity);
        auto viewPos = viewport.mapWorldToViewPosition(editService.getEntityPos(*entity), borderless);
        auto wanted = RealVector2D{center.x + (viewPos.x - center.x) * spread.x, center.y + (viewPos.y - center.y) * spread.y} + OffsetFromEntity;
        // The last argument is the furthest position at which the largest window still fits into
        // the view.
        auto pos = findCascadePosition(wanted, occupiedPositions, spacing, OffsetFromEntity, viewSize - largestWindowSize);
        // Lets the next window of this same call take the one just placed into account.
        occupiedPositions.emplace_back(pos);
        _inspectionWindows.emplace_back(std::make_shared<_InspectionWindow>(editService.getEntityId(*entity), pos, creatureWindows));
    }
    return true;
}

void InspectionController::refreshInspectedEntities(std::vector<EntityDesc> const& entities)
{
    auto const& editService = DescEditService::get();
    std::vector<uint64_t> ids;
    for (auto const& entity : entities) {
        ids.emplace_back(editService.getEntityId(entity));
    }
    // The simulation also returns the objects connected to the inspected ones, whose creatures it may leave out.
    auto content = SimulationFacade::get()->getInspectedSimulationData(ids);
    // Without this filter the connected objects would become inspected entities that have no
    // window.
    std::unordered_set<uint64_t> inspectedIds(ids.begin(), ids.end());
    std::erase_if(content._objects, [&](auto const& object) { return !inspectedIds.contains(object._id); });
    EditorState::get().setInspectedEntities(editService.toEntities(content));
}
