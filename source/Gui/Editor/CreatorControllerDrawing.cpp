/*
 * Draws the preview of the active creation tool each frame and the circle of the pencil cursor.
 * process first discards points that no longer belong to the active tool, then chooses the
 * drawing. Shape previews come from offsets cached around the origin, which are scaled by the zoom
 * and moved to the mouse, while collected points are mapped from world to view positions. Nothing
 * here adds content to the world.
 */
#include <algorithm>
#include <limits>

#include <imgui.h>

#include "CreatorController.h"
#include "EditorState.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "SimulationInteractionController.h"

namespace
{
    // Above this many entities a preview shows only the shape's bounding rectangle.
    size_t constexpr MaxPreviewDots = 10000;

    ImColor lineColor()
    {
        return ImColor::HSV(0.54f, 0.3f, 1.0f, 0.9f);
    }
    ImColor faintLineColor()
    {
        return ImColor::HSV(0.54f, 0.3f, 1.0f, 0.4f);
    }
    ImColor pointColor()
    {
        return ImColor::HSV(0.54f, 0.0f, 1.0f, 1.0f);
    }
    ImColor cursorColor()
    {
        return ImColor::HSV(0.54f, 0.3f, 1.0f, 0.6f);
    }

    // For line widths and marker sizes, which follow the interface scale and not the zoom.
    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    ImVec2 toView(RealVector2D const& worldPos)
    {
        auto viewPos = Viewport::get().mapWorldToViewPosition(worldPos, true);
        return {viewPos.x, viewPos.y};
    }

    std::vector<ImVec2> toViewPositions(std::vector<RealVector2D> const& worldPositions)
    {
        std::vector<ImVec2> result;
        result.reserve(worldPositions.size());
        for (auto const& position : worldPositions) {
            result.emplace_back(toView(position));
        }
        return result;
    }
}

void CreatorController::process()
{
    auto& interaction = SimulationInteractionController::get();
    // Outside edit mode the tool counts as Select, so leaving that mode is a tool change and drops
    // the collected points.
    auto tool = interaction.isEditMode() ? EditorState::get().getTool() : EditTool_Select;
    // Runs before the drawing so that points of the former tool are not shown with the new one.
    // Even a change from line to curve starts over.
    if (tool != _lastTool || interaction.isPositionPickMode()) {
        _points.reset();
        _lastTool = tool;
    }
    switch (tool) {
    case EditTool_SingleObject:
    case EditTool_Rectangle:
    case EditTool_Hexagon:
    case EditTool_Disc:
        drawShapePreview();
        break;
    case EditTool_Line:
        drawPointList(getPoints(), false);
        break;
    case EditTool_Curve:
        // Drawn first so that the curve itself lies on top of the faint lines between its control
        // points.
        drawCurveControlPolygon();
        drawPointList(DescCreationService::get().calcBezierCurve(getPoints(), _parameters.objectDistance), false);
        break;
    case EditTool_Polygon:
        drawPointList(getPoints(), true);
        break;
    default:
        break;
    }
}

void CreatorController::drawCursor(ImDrawList* drawList, RealVector2D const& mousePos)
{
    if (EditorState::get().getTool() != EditTool_Freehand) {
        return;
    }
    // The radius is in world units: 2 at a zoom of 10 gives a circle of 20 pixels radius.
    drawList->AddCircleFilled({mousePos.x, mousePos.y}, _parameters.pencilRadius * Viewport::get().getZoomFactor(), cursorColor());
}

void CreatorController::drawShapePreview()
{
    if (ImGui::GetIO().WantCaptureMouse || !ImGui::IsMousePosValid()) {
        return;
    }
    auto const& p = _parameters;
    PreviewKey key{EditorState::get().getTool(), p.material, p.horizontalObjects, p.verticalObjects, p.layers, p.outerRadius, p.innerRadius, p.objectDistance};
    // Rebuilds the shape only when a setting in the key has changed, not each frame. A new
    // parameter that alters the shape must join PreviewKey, or the preview stays stale; colour is
    // left out because the preview has fixed colours.
    if (_previewKey != key) {
        _previewKey = key;
        // Created around the origin, so that the positions serve as offsets from the mouse.
        auto content = createDescriptionAtPosition({0, 0});
        _previewOffsets.clear();
        for (auto const& object : content._objects) {
            _previewOffsets.emplace_back(object._pos);
        }
        for (auto const& energy : content._energies) {
            _previewOffsets.emplace_back(energy._pos);
        }
    }
    if (_previewOffsets.empty()) {
        return;
    }
    auto* drawList = ImGui::GetBackgroundDrawList();
    auto mouse = ImGui::GetIO().MousePos;
    auto zoom = Viewport::get().getZoomFactor();
    if (_previewOffsets.size() <= MaxPreviewDots) {
        // Dots grow with the zoom but stay visible when zoomed out: at an interface scale of 1,
        // zoom 10 gives 3 pixels, while zoom 2 would give 0.6 and is raised to 1.5.
        auto radius = std::max(0.3f * zoom, scale(1.5f));
        for (auto const& offset : _previewOffsets) {
            drawList->AddCircleFilled({mouse.x + offset.x * zoom, mouse.y + offset.y * zoom}, radius, pointColor());
        }
        return;
    }
    // Starting from the opposite extremes lets the first offset set both corners.
    auto lowest = std::numeric_limits<float>::max();
    RealVector2D min{lowest, lowest};
    RealVector2D max{-lowest, -lowest};
    for (auto const& offset : _previewOffsets) {
        min = {std::min(min.x, offset.x), std::min(min.y, offset.y)};
        max = {std::max(max.x, offset.x), std::max(max.y, offset.y)};
    }
    drawList->AddRect({mouse.x + min.x * zoom, mouse.y + min.y * zoom}, {mouse.x + max.x * zoom, mouse.y + max.y * zoom}, lineColor(), 0, 0, scale(2));
}

// The polyline may be a computed curve, so the markers and the lines to the mouse use the
// collected points instead.
void CreatorController::drawPointList(std::vector<RealVector2D> const& polyline, bool closed) const
{
    auto const& points = getPoints();
    if (points.empty()) {
        return;
    }
    auto* drawList = ImGui::GetBackgroundDrawList();
    auto viewPositions = toViewPositions(polyline);
    drawList->AddPolyline(viewPositions.data(), static_cast<int>(viewPositions.size()), lineColor(), closed ? ImDrawFlags_Closed : 0, scale(2));
    if (!ImGui::GetIO().WantCaptureMouse && ImGui::IsMousePosValid()) {
        auto mouse = ImGui::GetIO().MousePos;
        drawList->AddLine(toView(points.back()), mouse, faintLineColor(), scale(2));
        // Previews the closing edge. With a single point it would coincide with the line just
        // drawn.
        if (closed && points.size() >= 2) {
            drawList->AddLine(mouse, toView(points.front()), faintLineColor(), scale(2));
        }
    }
    for (auto const& point : points) {
        drawList->AddCircleFilled(toView(point), scale(3), pointColor());
    }
}

void CreatorController::drawCurveControlPolygon() const
{
    auto const& points = getPoints();
    if (points.size() < 2) {
        return;
    }
    auto viewPositions = toViewPositions(points);
    ImGui::GetBackgroundDrawList()->AddPolyline(viewPositions.data(), static_cast<int>(viewPositions.size()), faintLineColor(), 0, scale(2));
}
