/*
 * Reads the visible world rectangle, zoom and render scale from the shared Viewport, packs them
 * into a RenderView and hands that to the RenderingFacade, on screen through draw and offscreen
 * through savePicture. Both paths end in buildRenderView, so a picture is made by changing the
 * viewport for a moment and building the same structure. The domain frame and the disabled pattern
 * go to ImGui's background draw list instead. init has to run before processScrollbars and before
 * pictures, because it creates the scrollbars and sets the flag that buildPictureView checks.
 */
#include "SimulationView.h"

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/KivoException.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Widgets/KivoGui.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    auto const OverlayKey = "settings.simulation view.overlay";
    auto const BrightnessKey = "windows.simulation view.brightness";
    auto const ContrastKey = "windows.simulation view.contrast";
    constexpr float MenuBarHeight = 22.0f;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
}

SimulationView& SimulationView::get()
{
    static SimulationView instance;
    return instance;
}

// The current member values are passed as defaults, so a setting that was not stored leaves them
// as they are. The flag is set last: if setting up the renderer throws, _initialized stays false
// and pictures are still refused.
void SimulationView::init()
{
    auto& settings = GlobalSettings::get();
    _overlayActive = settings.getBool(OverlayKey, _overlayActive);
    _brightness = settings.getFloat(BrightnessKey, _brightness);
    _contrast = settings.getFloat(ContrastKey, _contrast);
    RenderingFacade::get()->initSimulationRenderer(GuiStyleService::get().getDefaultFont());
    _scrollbars = std::make_shared<_SimulationScrollbars>(true);
    _initialized = true;
}

void SimulationView::shutdown()
{
    auto& settings = GlobalSettings::get();
    settings.setBool(OverlayKey, _overlayActive);
    settings.setFloat(BrightnessKey, _brightness);
    settings.setFloat(ContrastKey, _contrast);
}

void SimulationView::resize(IntVector2D const& size)
{
    Viewport::get().setViewSize(size);
}

void SimulationView::draw()
{
    auto rendering = RenderingFacade::get();
    if (_renderSimulation) {
        rendering->draw(buildRenderView());
        if (SimulationFacade::get()->getSimulationParameters().markReferenceDomain.baseValue) {
            drawReferenceDomainFrame();
        }
    } else {
        rendering->clearSimulationDrawing({});
        drawRenderingDisabledPattern();
    }
}

void SimulationView::processScrollbars()
{
    if (!_renderSimulation) {
        return;
    }
    auto viewport = ImGui::GetMainViewport();
    // The usable area starts below the menu bar. With the main viewport at y = 0 and a scale of 1,
    // its top edge is at 22 while the bottom edge stays that of the viewport.
    ScrollbarRect screenRect{
        {viewport->Pos.x, viewport->Pos.y + scaled(MenuBarHeight)}, {viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y}};
    auto worldSize = SimulationFacade::get()->getWorldSize();
    ScrollbarRect worldRect{{0, 0}, {static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)}};
    auto [topLeft, bottomRight] = Viewport::get().getVisibleWorldRect();
    ScrollbarRect visibleRect{{topLeft.x, topLeft.y}, {bottomRight.x, bottomRight.y}};
    // The centre is passed through the scrollbars as a local and then written back, so the
    // viewport changes once, after the rectangles above were taken from its old state.
    auto center = Viewport::get().getCenterInWorldPos();
    _scrollbars->process(center, worldRect, visibleRect, screenRect);
    Viewport::get().setCenterInWorldPos(center);
}

// The viewport is already restored when the renderer starts, because buildPictureView returns a
// self-contained RenderView first. An exception from rendering therefore cannot leave the
// picture's size or zoom on screen.
PictureData SimulationView::savePicture(IntVector2D const& size)
{
    return RenderingFacade::get()->renderSimulationPicture(buildPictureView(size));
}

RenderView SimulationView::buildPictureView(IntVector2D const& size) const
{
    if (!_initialized) {
        throw KivoException("The simulation view is not set up yet.");
    }
    auto& viewport = Viewport::get();
    auto viewSize = viewport.getViewSize();
    auto zoom = viewport.getZoomFactor();
    auto renderScale = viewport.getRenderScale();
    // Puts the three changed viewport values back in its destructor, so they return on the normal
    // path and also when a setter or buildRenderView throws. The centre is not saved because
    // nothing here moves it.
    struct RestoreViewport
    {
        Viewport& viewport;
        IntVector2D viewSize;
        float zoom;
        float renderScale;
        ~RestoreViewport()
        {
            viewport.setViewSize(viewSize);
            viewport.setZoomFactor(zoom);
            viewport.setRenderScale(renderScale);
        }
    };
    RestoreViewport restore{viewport, viewSize, zoom, renderScale};
    // Width alone decides the magnification; the height only shows more or less of the world. With
    // render scale 1, a view 1000 wide at zoom 2 and a picture 4000 wide, the factor is 4 and the
    // zoom becomes 8, so both span 500 world units across.
    auto factor = renderScale * static_cast<float>(size.x) / static_cast<float>(viewSize.x);
    viewport.setViewSize(size);
    viewport.setZoomFactor(zoom * factor);
    viewport.setRenderScale(factor);
    // The result is built while the picture's values are still set; the restoring destructor runs
    // only after that.
    return buildRenderView();
}

// Can be asked before init, when the pointer is still empty, and then answers false.
bool SimulationView::isScrollbarInUse() const
{
    return _scrollbars && (_scrollbars->isHovered() || _scrollbars->isDragging());
}

RenderView SimulationView::buildRenderView() const
{
    auto const& viewport = Viewport::get();
    auto [topLeft, bottomRight] = viewport.getVisibleWorldRect();
    RenderView result;
    result.viewSize = viewport.getViewSize();
    result.zoom = viewport.getZoomFactor();
    result.renderScale = viewport.getRenderScale();
    result.rectUpperLeft = topLeft;
    result.rectLowerRight = bottomRight;
    result.cellInfoOverlay = _overlayActive;
    return result;
}

void SimulationView::drawReferenceDomainFrame()
{
    auto worldSize = SimulationFacade::get()->getWorldSize();
    auto const& viewport = Viewport::get();
    auto p = viewport.mapWorldToViewPosition({0, 0}, false);
    auto q = viewport.mapWorldToViewPosition({static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)}, false);
    auto drawList = ImGui::GetBackgroundDrawList();
    // Walks the four edges from one corner round and back to it. It is called twice: the coloured
    // frame lies on the world's border, and a black one lies a pixel further out so that the
    // border stands out against the background.
    auto drawFrame = [&](ImVec2 const& min, ImVec2 const& max, ImU32 color) {
        drawList->AddLine(min, {max.x, min.y}, color);
        drawList->AddLine({max.x, min.y}, max, color);
        drawList->AddLine(max, {min.x, max.y}, color);
        drawList->AddLine({min.x, max.y}, min, color);
    };
    drawFrame({p.x, p.y}, {q.x, q.y}, ImColor::HSV(0.66f, 1.0f, 1.0f, 0.8f));
    drawFrame({p.x - 1, p.y - 1}, {q.x + 1, q.y + 1}, ImColor(0.0f, 0.0f, 0.0f, 0.8f));
}

void SimulationView::drawRenderingDisabledPattern()
{
    auto viewport = ImGui::GetMainViewport();
    auto extent = std::max(viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y);
    auto columnSpacing = scaled(300);
    auto rowSpacing = scaled(80);
    auto drawList = ImGui::GetBackgroundDrawList();
    auto font = GuiStyleService::get().getLargeCaptionFont();
    auto color = ImColor::HSV(0.5f, 0.1f, 1.0f, 0.2f);
    ImVec4 clip = {-100000, -100000, 100000, 100000};
    KivoGui::RotateStart(drawList);
    // The grid starts half an extent before the origin and covers twice the extent, which leaves
    // spare text on each side for the rotation by 45 degrees. With an extent of 2000 and a spacing
    // of 300, 14 columns run from -1000 to 2900.
    for (int i = 0; columnSpacing * static_cast<float>(i) < 2 * extent; ++i) {
        for (int j = 0; rowSpacing * static_cast<float>(j) < 2 * extent; ++j) {
            drawList->AddText(
                font,
                scaled(34),
                {columnSpacing * static_cast<float>(i) - extent / 2, rowSpacing * static_cast<float>(j) - extent / 2},
                color,
                "Rendering disabled",
                nullptr,
                0,
                &clip);
        }
    }
    KivoGui::RotateEnd(45, drawList);
}
