/*
 * Computes, draws and drags a horizontal and a vertical scrollbar with one set of functions, where
 * axis 0 means x and 1 means y. Each process call derives track and thumb from the rectangles
 * passed in, handles the mouse and then draws. Only the hover and drag state outlives the call; a
 * drag writes to the caller's centre, and the thumb follows once the caller passes a matching
 * visible rectangle.
 */
#include "SimulationScrollbars.h"

#include <algorithm>

#include <imgui_internal.h>

#include "Gui/Core/GuiStyleService.h"

namespace
{
    // Pixels at content scale 1; each use goes through scaled. The thumb spans 4 to 13 across a
    // bar of 17, which leaves 4 on both sides.
    constexpr float BarThickness = 17;
    constexpr float CornerGap = 18;
    constexpr float ThumbInset = 4;
    constexpr float ThumbOuter = 13;
    constexpr float MinThumbLength = 10;
    constexpr float ThumbEndMargin = 6;
    constexpr float ThumbStartMargin = 16;
    constexpr float HoverTolerance = 3;
    constexpr float BarRounding = 8;
    constexpr float ThumbRounding = 5;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
    float& along(ImVec2& vector, int axis)
    {
        return axis == 0 ? vector.x : vector.y;
    }
    float along(ImVec2 const& vector, int axis)
    {
        return axis == 0 ? vector.x : vector.y;
    }
    float& along(RealVector2D& vector, int axis)
    {
        return axis == 0 ? vector.x : vector.y;
    }
}

ScrollbarRect calcScrollbarTrack(ScrollbarRect const& viewRect, int axis)
{
    // Each track ends short of the corner by slightly more than a bar's thickness, so the two do
    // not overlap there.
    if (axis == 0) {
        return {{viewRect.min.x, viewRect.max.y - scaled(BarThickness)}, {viewRect.max.x - scaled(CornerGap), viewRect.max.y}};
    }
    return {{viewRect.max.x - scaled(BarThickness), viewRect.min.y}, {viewRect.max.x, viewRect.max.y - scaled(CornerGap)}};
}

ScrollbarRect calcScrollbarThumb(ScrollbarRect const& worldRect, ScrollbarRect const& visibleRect, ScrollbarRect const& viewRect, int axis)
{
    // Positions are mapped from world to view length. For a world of 0 to 1000, a visible part of
    // 250 to 500 and a view of 800 pixels, b is 200 and a is 400; at scale 1 the thumb runs from
    // 204 to 395. The clamps hold it in the view when the visible part reaches past the world. The
    // world size must not be zero.
    auto worldSize = along(worldRect.max, axis) - along(worldRect.min, axis);
    auto viewSize = along(viewRect.max, axis) - along(viewRect.min, axis);
    auto worldMin = along(worldRect.min, axis);
    auto a = std::clamp((along(visibleRect.max, axis) - worldMin) / worldSize * viewSize, 0.0f, viewSize);
    auto b = std::clamp((along(visibleRect.min, axis) - worldMin) / worldSize * viewSize, 0.0f, viewSize);
    auto start = b;
    auto length = std::max(a, b) - b;

    ScrollbarRect result;
    along(result.min, axis) = scaled(ThumbInset) + start;
    // However small the visible part, the thumb keeps a minimum length that can still be grabbed.
    along(result.max, axis) = scaled(ThumbInset) + start + std::max(length - scaled(2 * ThumbInset), scaled(MinThumbLength)) - 1;
    along(result.min, 1 - axis) = scaled(ThumbInset);
    along(result.max, 1 - axis) = scaled(ThumbOuter);
    return result;
}

_SimulationScrollbars::_SimulationScrollbars(bool mainView)
    : _mainView(mainView)
{}

void _SimulationScrollbars::process(RealVector2D& center, ScrollbarRect const& worldRect, ScrollbarRect const& visibleRect, ScrollbarRect const& viewRect)
{
    // Reset first, as each of the two calls below only adds its own hover to the flag.
    _hovered = false;
    processScrollbar(center, worldRect, visibleRect, viewRect, 0);
    processScrollbar(center, worldRect, visibleRect, viewRect, 1);
}

void _SimulationScrollbars::processScrollbar(
    RealVector2D& center,
    ScrollbarRect const& worldRect,
    ScrollbarRect const& visibleRect,
    ScrollbarRect const& viewRect,
    int axis)
{
    auto track = calcScrollbarTrack(viewRect, axis);
    auto thumb = calcScrollbarThumb(worldRect, visibleRect, viewRect, axis);
    auto trackLength = along(track.max, axis) - along(track.min, axis);
    // The thumb was laid out along the full view, but the track is shorter by the corner gap. With
    // a view of 800 at scale 1 the track is 782 long, so the thumb ends at 776 at most and starts
    // at 766 at most, which leaves it its minimum length of 10.
    along(thumb.max, axis) = std::min(along(thumb.max, axis), trackLength - scaled(ThumbEndMargin));
    along(thumb.min, axis) = std::min(along(thumb.min, axis), trackLength - scaled(ThumbStartMargin));

    ImVec2 thumbMin = {track.min.x + thumb.min.x, track.min.y + thumb.min.y};
    ImVec2 thumbMax = {track.min.x + thumb.max.x, track.min.y + thumb.max.y};
    auto mouse = ImGui::GetIO().MousePos;
    auto tolerance = scaled(HoverTolerance);
    auto thumbHovered = mouse.x >= thumbMin.x - tolerance && mouse.x <= thumbMax.x + tolerance && mouse.y >= thumbMin.y - tolerance
        && mouse.y <= thumbMax.y + tolerance;
    _hovered |= thumbHovered;

    handleDragging(center, worldRect, viewRect, thumbHovered, axis);

    // The background list lies behind all windows, so the main view's bars never cover a dialog; a
    // preview draws into its own window.
    auto drawList = _mainView ? ImGui::GetBackgroundDrawList() : ImGui::GetWindowDrawList();
    auto alpha = ImGui::GetStyle().Alpha;
    drawList->AddRectFilled(track.min, track.max, ImColor(0.0f, 0.0f, 0.0f, 0.5f * alpha), scaled(BarRounding));
    auto thumbBrightness = (thumbHovered || _dragging) ? 108 : 76;
    drawList->AddRectFilled(
        thumbMin, thumbMax, ImColor(thumbBrightness, thumbBrightness, thumbBrightness, static_cast<int>(alpha * 255)), scaled(ThumbRounding));
}

void _SimulationScrollbars::handleDragging(RealVector2D& center, ScrollbarRect const& worldRect, ScrollbarRect const& viewRect, bool thumbHovered, int axis)
{
    // A drag starts only with a click on the thumb. Its axis is remembered because this method
    // runs for both axes in every frame, and the other one must not move.
    if (thumbHovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        _dragging = true;
        _dragAxis = axis;
        _dragStartCenter = along(center, axis);
        // Claiming the active item keeps Dear ImGui from using the same drag for something else,
        // such as moving the window.
        if (!_mainView) {
            ImGui::SetActiveID(ImGui::GetID("SimulationScrollbar"), ImGui::GetCurrentWindow());
        }
    }
    if (ImGui::IsMouseDragging(ImGuiMouseButton_Left) && _dragging && _dragAxis == axis) {
        auto viewSize = along(viewRect.max, axis) - along(viewRect.min, axis);
        auto worldSize = along(worldRect.max, axis) - along(worldRect.min, axis);
        // Computed from the centre at the click and the whole mouse distance, so no rounding adds
        // up over the frames. In a view of 800 pixels on a world of 1000, 80 pixels move the
        // centre by 100.
        along(center, axis) = _dragStartCenter + along(ImGui::GetMouseDragDelta(ImGuiMouseButton_Left), axis) / viewSize * worldSize;
    }
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        _dragging = false;
    }
}
