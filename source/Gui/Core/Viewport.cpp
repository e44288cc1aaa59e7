/*
 * Keeps the zoom and the world position at the view's centre, and converts between view pixels and
 * world units with them. Both zoom methods first note the world position under the cursor, change
 * the factor, then move the centre so that this position returns to its pixel. zoomInsideWorld
 * builds on zoom and afterwards applies limits that depend on the world's size.
 */
#include "Viewport.h"

#include <algorithm>
#include <cmath>

#include "Engine/Interface/SimulationFacade.h"
#include "WindowController.h"

namespace
{
    constexpr float MinZoom = 0.02f;
    constexpr float MaxZoom = 200.0f;
    constexpr float DampedZoomOutBelow = 1.0f;
    constexpr float DampedZoomInAbove = 30.0f;
    // ln of the distance beyond the damping threshold at which the damping is complete.
    constexpr float FullDampingLogDistance = 1.4f;
    // Navigation zooms out until the world fills this share of the view and no further.
    constexpr float OverviewShareOfView = 0.5f;

    RealVector2D toReal(IntVector2D const& value)
    {
        return {static_cast<float>(value.x), static_cast<float>(value.y)};
    }

    // std::fmod keeps the sign of a, hence the added b and the second fmod: for a = -3 and b = 10
    // it gives -3, then 7. b must be positive.
    float positiveRemainder(float a, float b)
    {
        return std::fmod(std::fmod(a, b) + b, b);
    }
}

Viewport& Viewport::get()
{
    static Viewport instance;
    return instance;
}

void Viewport::init()
{
    _viewSize = WindowController::get().getStartupSize();
    _renderScale = WindowController::get().getSelectedContentScaleFactor();
}

void Viewport::setZoomSensitivity(float value)
{
    _zoomSensitivity = std::clamp(value, 1.0f, 10.0f);
}

void Viewport::zoom(IntVector2D const& viewPos, float factor)
{
    auto viewPosReal = toReal(viewPos);
    // Must be read before the factor changes, as the mapping uses the current zoom.
    auto worldPos = mapViewToWorldPosition(viewPosReal);

    float damping = 0;
    if (factor < 1.0f && _zoomFactor < DampedZoomOutBelow) {
        damping = std::log(1.0f / _zoomFactor);
    } else if (factor > 1.0f && _zoomFactor > DampedZoomInAbove) {
        damping = std::log(_zoomFactor / DampedZoomInAbove);
    }
    // Damping is complete at zoom of about 0.25 on the way out and 122 on the way in. At zoom 0.5
    // with factor 0.5 it is about 0.5, the exponent about 0.75, and the new zoom about 0.3 instead
    // of 0.25.
    damping = std::min(1.0f, damping / FullDampingLogDistance);
    // Smoothstep from no damping (exponent 1) to full damping (exponent 0.5).
    auto exponent = 1.0f - 0.5f * damping * damping * (3.0f - 2.0f * damping);

    _zoomFactor = std::clamp(_zoomFactor * std::pow(factor, exponent), MinZoom, MaxZoom);
    _centerInWorldPos = worldPos - (viewPosReal - toReal(_viewSize) / 2) / _zoomFactor;
}

void Viewport::zoomInsideWorld(IntVector2D const& viewPos, float factor)
{
    auto worldPos = mapViewToWorldPosition(toReal(viewPos));
    auto previousZoom = _zoomFactor;
    zoom(viewPos, factor);

    auto worldSize = toReal(SimulationFacade::get()->getWorldSize());
    if (worldSize.x <= 0 || worldSize.y <= 0) {
        return;
    }
    auto viewSize = toReal(_viewSize);
    auto overviewZoom = OverviewShareOfView * std::min(viewSize.x / worldSize.x, viewSize.y / worldSize.y);
    // Including the previous zoom keeps a view that is already further out from jumping inwards on
    // a zoom-out step. A 1000 x 800 view of a 2000 x 1000 world has an overview zoom of 0.25.
    auto lowestZoom = std::min(previousZoom, overviewZoom);
    if (_zoomFactor < lowestZoom) {
        _zoomFactor = lowestZoom;
        centerTo(worldPos, viewPos);
    }
    // This comes last and wins over the cursor: near the world's edge the noted position may
    // shift.
    _centerInWorldPos = {std::clamp(_centerInWorldPos.x, 0.0f, worldSize.x), std::clamp(_centerInWorldPos.y, 0.0f, worldSize.y)};
}

RealVector2D Viewport::mapViewToWorldPosition(RealVector2D const& viewPos) const
{
    auto halfViewInWorld = RealVector2D{
        static_cast<float>(static_cast<double>(_viewSize.x) / (2.0 * _zoomFactor)), static_cast<float>(static_cast<double>(_viewSize.y) / (2.0 * _zoomFactor))};
    return _centerInWorldPos - halfViewInWorld + viewPos / _zoomFactor;
}

RealVector2D Viewport::mapWorldToViewPosition(RealVector2D worldPos, bool borderlessRendering) const
{
    if (borderlessRendering) {
        auto worldSize = toReal(SimulationFacade::get()->getWorldSize());
        // The position is moved into the one world-sized span around the centre. With width 100
        // and centre 90 the span starts at 40, so x = 10 becomes 110 and appears 20 units right of
        // the centre.
        auto origin = _centerInWorldPos - worldSize / 2;
        worldPos.x = origin.x + positiveRemainder(worldPos.x - origin.x, worldSize.x);
        worldPos.y = origin.y + positiveRemainder(worldPos.y - origin.y, worldSize.y);
    }
    return (worldPos - _centerInWorldPos) * _zoomFactor + toReal(_viewSize) / 2;
}

void Viewport::centerTo(RealVector2D const& worldPos, IntVector2D const& viewPos)
{
    _centerInWorldPos = worldPos - (toReal(viewPos) - toReal(_viewSize) / 2) / _zoomFactor;
}

std::pair<RealVector2D, RealVector2D> Viewport::getVisibleWorldRect() const
{
    return {mapViewToWorldPosition({0, 0}), mapViewToWorldPosition({static_cast<float>(_viewSize.x - 1), static_cast<float>(_viewSize.y - 1)})};
}
