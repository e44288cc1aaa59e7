/*
 * Turns mouse input into new world content according to the active tool. Shape tools create their
 * content at the press, point tools gather world positions until finishPointTool builds from them,
 * and the pencil keeps a stroke from press to release and adds the newly stamped dots at each
 * drag. All three paths combine the stored parameters with the editor's colour, hand the result to
 * the simulation facade and then update the editor's selection.
 */
#include "CreatorController.h"

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/Math.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "EditorState.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/Viewport.h"

namespace
{
    // Dots of one stroke closer than this are stamped once.
    float constexpr StrokeMinDistance = 0.5f;
    // Larger than the one-unit step between stamps, so the centres of successive stamps lie within
    // connecting reach.
    float constexpr StrokeConnectionDistance = 1.5f;

    bool isPointTool(int tool)
    {
        return tool == EditTool_Line || tool == EditTool_Curve || tool == EditTool_Polygon;
    }

    // Tells which materials go through the two connection steps of drawFreehand; strokes of the
    // others stay unconnected there.
    bool isConnectedMaterial(int material)
    {
        return material == CreationMaterial_Solid || material == CreationMaterial_FreeCell;
    }

    // Energy particles are kept apart from all other materials. drawFreehand also uses the count
    // as the index at which new entities begin.
    size_t countEntities(ContentDesc const& content, int material)
    {
        return material == CreationMaterial_EnergyParticle ? content._energies.size() : content._objects.size();
    }

    RealVector2D toWorld(RealVector2D const& viewPos)
    {
        return Viewport::get().mapViewToWorldPosition(viewPos);
    }
}

CreatorController& CreatorController::get()
{
    static CreatorController instance;
    return instance;
}

// Passes each present value as the default for its key. Validation comes last because stored
// settings may be out of range or may not fit together.
void CreatorController::init()
{
    auto& settings = GlobalSettings::get();
    auto& p = _parameters;
    p.energy = settings.getFloat("editors.creator.energy", p.energy);
    p.stiffness = settings.getFloat("editors.creator.stiffness", p.stiffness);
    p.isStatic = settings.getBool("editors.creator.static", p.isStatic);
    p.objectDistance = settings.getFloat("editors.creator.object distance", p.objectDistance);
    p.glow = settings.getFloat("editors.creator.glow", p.glow);
    p.sticky = settings.getBool("editors.creator.make sticky", p.sticky);
    p.horizontalObjects = settings.getInt("editors.creator.rect horizontal objects", p.horizontalObjects);
    p.verticalObjects = settings.getInt("editors.creator.rect vertical objects", p.verticalObjects);
    p.layers = settings.getInt("editors.creator.layers", p.layers);
    p.outerRadius = settings.getFloat("editors.creator.outer radius", p.outerRadius);
    p.innerRadius = settings.getFloat("editors.creator.inner radius", p.innerRadius);
    p.material = settings.getInt("editors.creator.material", p.material);
    p.validate();
}

// The keys must match those in init, or a setting is not found again at the next start.
void CreatorController::shutdown()
{
    auto& settings = GlobalSettings::get();
    auto const& p = _parameters;
    settings.setFloat("editors.creator.energy", p.energy);
    settings.setFloat("editors.creator.stiffness", p.stiffness);
    settings.setBool("editors.creator.static", p.isStatic);
    settings.setFloat("editors.creator.object distance", p.objectDistance);
    settings.setFloat("editors.creator.glow", p.glow);
    settings.setBool("editors.creator.make sticky", p.sticky);
    settings.setInt("editors.creator.rect horizontal objects", p.horizontalObjects);
    settings.setInt("editors.creator.rect vertical objects", p.verticalObjects);
    settings.setInt("editors.creator.layers", p.layers);
    settings.setFloat("editors.creator.outer radius", p.outerRadius);
    settings.setFloat("editors.creator.inner radius", p.innerRadius);
    settings.setInt("editors.creator.material", p.material);
}

void CreatorController::setParameters(CreatorParameters const& parameters)
{
    _parameters = parameters;
    _parameters.validate();
}

bool CreatorController::canFinishPointTool() const
{
    auto minPoints = EditorState::get().getTool() == EditTool_Polygon ? 3u : 2u;
    return getPoints().size() >= minPoints;
}

// Without points, or once their world is gone, the shared empty vector stands in, so callers need
// no null check. The reference points into _points otherwise and must not be used after a reset.
std::vector<RealVector2D> const& CreatorController::getPoints() const
{
    static std::vector<RealVector2D> const none;
    auto points = _points.get();
    return points ? *points : none;
}

void CreatorController::finishPointTool()
{
    if (!canFinishPointTool()) {
        return;
    }
    auto const& creation = DescCreationService::get();
    auto parameters = getCreationParameters();
    auto const& points = getPoints();
    std::optional<ContentDesc> content;
    switch (EditorState::get().getTool()) {
    case EditTool_Polygon:
        content = creation.createPolygon(parameters, points, _parameters.objectDistance);
        break;
    case EditTool_Curve:
        content = creation.createCurve(parameters, points, _parameters.objectDistance);
        break;
    case EditTool_Line:
        content = creation.createLine(parameters, points, _parameters.objectDistance);
        break;
    default:
        break;
    }
    // An empty result adds nothing to the world, but the points are still discarded below.
    if (content && !content->isEmpty()) {
        SimulationFacade::get()->addAndSelectSimulationData(*content);
    }
    // Must follow the creation, since points refers into this storage. If the facade throws, this
    // line is not reached and the points remain.
    _points.reset();
    EditorState::get().updateSelection();
}

void CreatorController::createObjectsAtPosition(RealVector2D const& worldPos)
{
    auto content = createDescriptionAtPosition(worldPos);
    if (!content.isEmpty()) {
        SimulationFacade::get()->addAndSelectSimulationData(content);
    }
    EditorState::get().updateSelection();
}

// stroke.content collects the whole stroke so that new dots can be checked against all earlier
// ones, while the world receives only the part added by this call.
void CreatorController::drawFreehand(Stroke& stroke, RealVector2D const& worldPos)
{
    auto material = _parameters.material;
    auto countBefore = countEntities(stroke.content, material);
    // No last position exists yet, so the first call stamps a single dot where the mouse is. If
    // that yields nothing, the next call counts as the first again.
    if (stroke.content.isEmpty()) {
        stampPencilDot(stroke, worldPos);
        stroke.lastPosition = worldPos;
    } else {
        // Stamps at steps of one unit from the last stamp; the rest of the path waits for the next call.
        auto start = stroke.lastPosition;
        auto length = Math::length(worldPos - start);
        // Dragging from x = 0 to 2.5 stamps at 0, 1 and 2 and leaves the last position at 2; a
        // move on to 3.2 then stamps at 2 and 3. The repeated dot at the start is dropped by the
        // minimum distance. With a length of 0 the loop does not run, so nothing is divided by
        // zero.
        for (float step = 0; step < length; step += 1.0f) {
            auto position = start + (worldPos - start) * (step / length);
            stampPencilDot(stroke, position);
            stroke.lastPosition = position;
        }
    }

    auto countAfter = countEntities(stroke.content, material);
    // Entities before countBefore are already in the world. With 12 before and 15 after, only
    // those at index 12 to 14 are copied; adding the full stroke would duplicate the rest.
    if (countAfter > countBefore) {
        ContentDesc newContent;
        if (material == CreationMaterial_EnergyParticle) {
            newContent._energies.assign(stroke.content._energies.begin() + countBefore, stroke.content._energies.end());
        } else {
            newContent._objects.assign(stroke.content._objects.begin() + countBefore, stroke.content._objects.end());
        }
        auto facade = SimulationFacade::get();
        // Connects within the new part only, as newContent does not hold the earlier dots.
        if (isConnectedMaterial(material)) {
            DescEditService::get().connectObjects(newContent, StrokeConnectionDistance);
        }
        facade->addAndSelectSimulationData(newContent);
        // Works on the selection, so it has to come after the call that adds and selects the new
        // objects.
        if (isConnectedMaterial(material)) {
            facade->reconnectSelectedObjects();
        }
    }
    EditorState::get().updateSelection();
}

void CreatorController::onLeftMouseButtonPressed(RealVector2D const& viewPos)
{
    auto tool = EditorState::get().getTool();
    auto worldPos = toWorld(viewPos);
    // Relies on the order of the tool constants: everything from the single object to the disc is
    // placed by one click and needs a case in createDescriptionAtPosition.
    if (tool >= EditTool_SingleObject && tool <= EditTool_Disc) {
        createObjectsAtPosition(worldPos);
    } else if (isPointTool(tool)) {
        _points.provide().emplace_back(worldPos);
    } else if (tool == EditTool_Freehand) {
        // Each press begins with an empty stroke, so its dots are not spaced against those of an
        // earlier one.
        _stroke.set({});
        drawFreehand(*_stroke.get(), worldPos);
    }
}

void CreatorController::onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const&)
{
    if (EditorState::get().getTool() != EditTool_Freehand) {
        return;
    }
    // Null if no stroke was begun with the pencil or if the world was replaced meanwhile; dragging
    // then draws nothing until the next press.
    if (auto stroke = _stroke.get()) {
        drawFreehand(*stroke, toWorld(viewPos));
    }
}

void CreatorController::onLeftMouseButtonReleased(RealVector2D const&, RealVector2D const&)
{
    if (EditorState::get().getTool() == EditTool_Freehand) {
        _stroke.reset();
    }
}

// Takes back the point placed last. The list may become empty, which hasPoints reports like a list
// never begun.
void CreatorController::onRightMouseButtonPressed(RealVector2D const&)
{
    auto points = _points.get();
    if (isPointTool(EditorState::get().getTool()) && points && !points->empty()) {
        points->pop_back();
    }
}

// The pencil shows its own circle through drawCursor instead.
bool CreatorController::isCrosshairCursorShown() const
{
    return EditorState::get().getTool() != EditTool_Freehand;
}

DescCreationService::CreationParameters CreatorController::getCreationParameters() const
{
    return {
        ._material = _parameters.material,
        ._color = EditorState::get().getColor(),
        ._energy = _parameters.energy,
        ._stiffness = _parameters.stiffness,
        ._glow = _parameters.glow,
        ._isStatic = _parameters.isStatic,
        ._sticky = _parameters.sticky};
}

// Only describes the content and leaves adding it to the caller, so the preview can use it too.
// Tools that do not place a shape by click give an empty description.
ContentDesc CreatorController::createDescriptionAtPosition(RealVector2D const& worldPos) const
{
    auto const& creation = DescCreationService::get();
    auto parameters = getCreationParameters();
    auto const& p = _parameters;
    switch (EditorState::get().getTool()) {
    case EditTool_SingleObject:
        return creation.createObject(parameters, worldPos);
    case EditTool_Rectangle:
        return creation.createRectangle(parameters, worldPos, {p.horizontalObjects, p.verticalObjects}, p.objectDistance);
    case EditTool_Hexagon:
        return creation.createHexagon(parameters, worldPos, p.layers, p.objectDistance);
    case EditTool_Disc:
        return creation.createDisc(parameters, worldPos, p.outerRadius, p.innerRadius, p.objectDistance);
    default:
        return {};
    }
}

// Content and index must come from the same stroke, since the index serves to find the dots
// already in that content.
void CreatorController::stampPencilDot(Stroke& stroke, RealVector2D const& worldPos)
{
    auto dot = DescCreationService::get().createPencilDot(getCreationParameters(), worldPos, _parameters.pencilRadius);
    DescEditService::get().addIfSpaceAvailable(stroke.content, stroke.index, dot, StrokeMinDistance, SimulationFacade::get()->getWorldSize());
}
