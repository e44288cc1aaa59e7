#pragma once

#include <filesystem>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "Gui/Widgets/SimulationScrollbars.h"
#include "Rendering/Interface/RenderView.h"

// Puts the rendered world behind the user interface: hands the viewport's view to the renderer every frame
// (or covers the screen with "Rendering disabled"), draws the reference domain's frame when the parameters
// ask for it, runs the main view's scrollbars and renders pictures of the view at any size.
class SimulationView
{
public:
    static SimulationView& get();

    void init();
    void shutdown();

    void resize(IntVector2D const& size);
    void draw();
    // After the windows, so that they lie under the scrollbars' mouse handling.
    void processScrollbars();
    // The same part of the world as on screen (horizontally), rendered offscreen at the given size; the
    // viewport is unchanged afterwards, also when rendering fails. Throws KivoException before init.
    PictureData savePicture(IntVector2D const& size);
    // What such a picture shows and how: the view's world rectangle, magnified to the size.
    RenderView buildPictureView(IntVector2D const& size) const;

    bool isRenderSimulation() const { return _renderSimulation; }
    void setRenderSimulation(bool value) { _renderSimulation = value; }
    bool isOverlayActive() const { return _overlayActive; }
    void setOverlayActive(bool value) { _overlayActive = value; }
    bool isScrollbarInUse() const;

private:
    RenderView buildRenderView() const;
    void drawReferenceDomainFrame();
    void drawRenderingDisabledPattern();

    bool _initialized = false;  // the renderer has its buffers only after init
    SimulationScrollbars _scrollbars;
    bool _overlayActive = false;
    float _brightness = 1.0f;
    float _contrast = 1.0f;
    bool _renderSimulation = true;
};
