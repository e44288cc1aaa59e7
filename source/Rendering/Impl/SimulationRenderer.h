#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Interface/SimulationFacade.h"
#include "RenderGraph.h"
#include "Rendering/Impl/RayTracing/RayTracingLayout.h"
#include "Rendering/Impl/SimulationRenderer/PictureGlow.h"
#include "Rendering/Interface/PictureBandReceiver.h"
#include "Rendering/Interface/RenderView.h"
#include "Rendering/Interface/SimulationPictureJob.h"
#include "VulkanGeometryBuffers.h"

struct ImFont;
class _RayTracingResources;

// Turns the world into pictures: owns the geometry buffers that the engine fills for the viewed rectangle and
// the render graphs that draw them, schedules the drawing of window frames and renders offscreen pictures.
// One process-wide instance; everything runs on the thread that owns the rendering.
class SimulationRenderer
{
public:
    static SimulationRenderer& get();

    SimulationRenderer(SimulationRenderer const&) = delete;
    SimulationRenderer& operator=(SimulationRenderer const&) = delete;

    // font: the user interface's font for the cell-type labels, null without a window.
    void init(ImFont* font);
    void reset();

    // Returns at once; the world is drawn in the next presented frame.
    void draw(RenderView const& view);

    // The device's limit per dimension; 0 before the device is set up.
    static int getMaxPictureExtent();
    // Synchronous; a picture of exactly the view's size, or a KivoException. A picture larger than the render
    // targets is made in tiles of their size; one larger than the view takes its glow from the picture scaled
    // down; one that needs more memory than the system has free is refused before it starts.
    PictureData renderPicture(RenderView const& view);
    // The same picture a piece at a time, each band handed to the receiver, so that only one band is held at a time;
    // refused as above before it starts.
    SimulationPictureJob startPicture(RenderView const& view, PictureBandReceiver const& receiver);
    // With tiles of at most the given size instead of the targets' size; in one piece where the picture fits. The
    // glow of pictures larger than the largest glow extent is given, whatever the size.
    PictureData renderPicture(RenderView const& view, IntVector2D const& largestRenderSize);
    void renderPicture(RenderView const& view, PictureBandReceiver const& receiver, IntVector2D const& largestRenderSize);
    SimulationPictureJob startPicture(RenderView const& view, PictureBandReceiver const& receiver, IntVector2D const& largestRenderSize);

    // Where the free memory of the system is read; tests set their own figure.
    void setAvailableMemoryReader(std::function<std::optional<uint64_t>()> reader);
    // Pictures larger than this take their glow from the picture scaled down to it; tests set a smaller one.
    void setLargestPictureGlowExtent(int extent);

    void prepareScene(RenderView const& view);
    _RenderGraph& selectGraph(RenderView const& view, SimulationParameters const& parameters, bool forPicture);

    // The remembered failure of ray tracing stands while the viewport keeps its size and at least two thirds
    // of the objects remain.
    static bool
    isRayTracingFailureRemembered(IntVector2D const& failedViewportSize, uint64_t failedObjectCount, IntVector2D const& viewportSize, uint64_t objectCount);

    // Visibility of the structure of solids: 0 up to a screen zoom of 15, 1 from 40 on, smooth in between.
    static float calcZoomFadeFactor(RenderView const& view);
    static float getBackgroundBrightening();
    // The current time step reduced to its low 16 bits.
    static float getAnimationTimestep(SimulationFacadePtr const& simulationFacade);

private:
    SimulationRenderer() = default;

    friend class _SimulationPictureJobImpl;

    PictureData renderWholePicture(RenderView const& view, IntVector2D const& largestRenderSize, int largestGlowExtent);
    SimulationPictureJob startPictureInTiles(
        RenderView const& view,
        PictureBandReceiver const& receiver,
        IntVector2D const& largestRenderSize,
        int largestGlowExtent,
        bool pictureHeldWhole);
    // Computes the glow of a picture on the source, for the given-glow graph to sample.
    void renderPictureGlow(RenderView const& source);
    // With the tile graph given, or the graph that the view would use.
    void renderTile(RenderView const& view, TextureTarget const& target, VulkanBuffer const& readback, RenderGraph const& tileGraph);
    IntVector2D getLargestTileRenderSize() const;
    // Pictures up to the view's size are made as the view is; larger ones take their glow from a source at least
    // as large as the view.
    int getLargestGlowExtent(IntVector2D const& largestRenderSize) const;

    // Builds the ray-traced graph and its resources; only on devices with ray queries.
    void createRayTracedGraph(ImFont* labelFont);

    // While a picture is made between frames, the world stands still: a frame of the same view, moment and
    // parameters shows the last frame's scene again, so that the time goes to the picture.
    struct HeldScene
    {
        RenderView view;
        uint64_t timestep = 0;
        uint32_t sessionId = 0;
        SimulationParameters parameters;

        bool operator==(HeldScene const&) const = default;
    };
    std::optional<HeldScene> getSceneToHold(RenderView const& view, SimulationParameters const& parameters) const;
    void onPictureStarted();
    void onPictureEnded();

    VulkanGeometryBuffers _geometryBuffers;
    RenderGraph _rasterizedGraph;
    RenderGraph _glowOutputGraph;
    RenderGraph _givenGlowGraph;
    PictureGlowPtr _pictureGlow;
    RenderGraph _rayTracedGraph;
    std::shared_ptr<_RayTracingResources> _rayTracingResources;
    RayTracingLayout _rayTracingLayout;
    IntVector2D _failedViewportSize;
    uint64_t _failedObjectCount = 0;
    bool _rayTracingFailed = false;
    std::function<std::optional<uint64_t>()> _availableMemoryReader;
    int _largestPictureGlowExtent = LargestPictureGlowExtent;
    int _picturesInProgress = 0;
    std::optional<HeldScene> _heldScene;  // in the rasterized graph's final target
};
