#pragma once

#include <memory>

#include <imgui.h>

#include "Base/Vector2D.h"

// Rectangles as (min, max); world coordinates grow to the right and downwards like screen coordinates.
struct ScrollbarRect
{
    ImVec2 min;
    ImVec2 max;
};

ScrollbarRect calcScrollbarTrack(ScrollbarRect const& viewRect, int axis);
// Relative to the track's top left.
ScrollbarRect calcScrollbarThumb(ScrollbarRect const& worldRect, ScrollbarRect const& visibleRect, ScrollbarRect const& viewRect, int axis);

// A horizontal scrollbar along the bottom edge of a world view and a vertical one along its right edge,
// drawn with a draw list over the view (not ImGui items). Dragging a thumb moves the view centre.
class _SimulationScrollbars
{
public:
    // mainView: the main simulation view (background draw list, does not claim Dear ImGui's active item).
    explicit _SimulationScrollbars(bool mainView);

    void process(RealVector2D& center, ScrollbarRect const& worldRect, ScrollbarRect const& visibleRect, ScrollbarRect const& viewRect);

    bool isHovered() const { return _hovered; }
    bool isDragging() const { return _dragging; }

private:
    void processScrollbar(RealVector2D& center, ScrollbarRect const& worldRect, ScrollbarRect const& visibleRect, ScrollbarRect const& viewRect, int axis);
    void handleDragging(RealVector2D& center, ScrollbarRect const& worldRect, ScrollbarRect const& viewRect, bool thumbHovered, int axis);

    bool _mainView = false;
    bool _hovered = false;
    int _dragAxis = 0;
    float _dragStartCenter = 0;
    bool _dragging = false;
};
using SimulationScrollbars = std::shared_ptr<_SimulationScrollbars>;
