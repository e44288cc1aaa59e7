/*
 * Draws the simulation into the window and renders still pictures of it in tiles that are copied
 * back to host memory. For a frame or a tile, prepareScene first brings the geometry buffers up to
 * date for the view, then a ray-traced or rasterized graph is chosen and executed; a tile also
 * waits for the GPU and copies its result into a buffer. Frames and tiles share the geometry
 * buffers, the graphs and the ray tracing layout, so prepareScene has to run before selectGraph
 * with the same view. While a picture is in progress, an unchanged rasterized scene is shown again
 * instead of being drawn anew.
 */
#include "Rendering/Impl/SimulationRenderer.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>

#include "Base/AvailableMemory.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "PictureMemory.h"
#include "RasterizedGraph.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/Presenter/VulkanPresenter.h"
#include "Rendering/Impl/RayTracing/RayTracingResources.h"
#include "Rendering/Impl/VulkanContext.h"
#include "SharedRenderSteps.h"
#include "SimulationPictureJobImpl.h"

namespace
{
    constexpr VkFormat GlowFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
    // Executions before the one that is read back, so that the temporal accumulation of the ray tracing converges.
    constexpr int AccumulatedPictureFrames = 15;
    // Without a window no view has sized the render targets; tiles of this extent keep a picture's memory small.
    constexpr int DefaultTileExtent = 2048;

    // The accumulation of ray-traced pictures, switched off again when the picture is left, also by an exception.
    class PictureMode
    {
    public:
        // Null resources stand for a rasterized tile, which accumulates nothing.
        explicit PictureMode(std::shared_ptr<_RayTracingResources> resources)
            : _resources(std::move(resources))
        {
            if (_resources) {
                _resources->requestReset(true);
            }
        }
        ~PictureMode()
        {
            if (_resources) {
                _resources->requestReset(false);
            }
        }

        // With a copy, the first of the two to be destroyed would end the accumulation while the
        // other still relies on it.
        PictureMode(PictureMode const&) = delete;
        PictureMode& operator=(PictureMode const&) = delete;

    private:
        std::shared_ptr<_RayTracingResources> _resources;
    };

    // Row length and image height stay zero in the region, which Vulkan takes as tightly packed
    // rows: the buffer must hold size.x * size.y pixels of the image's format. The copy starts at
    // the image's corner, so the image may be larger than size but not smaller.
    void recordCopyToBuffer(VkCommandBuffer commandBuffer, VulkanImage& image, VulkanBuffer const& buffer, IntVector2D const& size)
    {
        // The copy below passes image.layout, so the transition has to come first.
        transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
        VkBufferImageCopy region = {};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), 1};
        vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, buffer.buffer, 1, &region);
    }
}

SimulationRenderer& SimulationRenderer::get()
{
    // Never destroyed: the rendering facade's shutdown releases the Vulkan objects before the process ends.
    static std::mutex creationMutex;
    static SimulationRenderer* instance = nullptr;
    // Without the lock, two threads making the first call could each create a renderer.
    std::lock_guard lock(creationMutex);
    if (!instance) {
        instance = new SimulationRenderer();
    }
    return *instance;
}

// The geometry buffers come first because the graphs are built on them. The ray-traced graph is
// created only on a GPU that supports it; elsewhere the other methods find _rayTracedGraph empty
// and rasterize.
void SimulationRenderer::init(ImFont* font)
{
    _geometryBuffers = _VulkanGeometryBuffers::create();
    auto graphs = createRasterizedGraphs(_geometryBuffers, font);
    _rasterizedGraph = graphs.view;
    _glowOutputGraph = graphs.glowOutput;
    _givenGlowGraph = graphs.givenGlow;
    _pictureGlow = graphs.glow;
    if (VulkanContext::get().isRayTracingSupported()) {
        createRayTracedGraph(font);
    }
    // A failure remembered from earlier resources must not keep the new ones from being tried.
    _rayTracingFailed = false;
}

void SimulationRenderer::reset()
{
    _rayTracingResources.reset();
    _rayTracedGraph.reset();
    _rasterizedGraph.reset();
    _glowOutputGraph.reset();
    _givenGlowGraph.reset();
    _pictureGlow.reset();
    _geometryBuffers.reset();
}

// Tells whether trying again would probably fail as before: the viewport is the same and at least
// two thirds of the objects are still there. After a failure with 900 objects, 600 still count
// (1800 >= 1800), while 599 allow a new attempt (1797 < 1800). Multiplying both sides avoids the
// rounding of an integer division.
bool SimulationRenderer::isRayTracingFailureRemembered(
    IntVector2D const& failedViewportSize,
    uint64_t failedObjectCount,
    IntVector2D const& viewportSize,
    uint64_t objectCount)
{
    return viewportSize == failedViewportSize && 3 * objectCount >= 2 * failedObjectCount;
}

// The argument of the step is 0 at a zoom of 15, 0.5 at 27.5 and 1 at 40.
float SimulationRenderer::calcZoomFadeFactor(RenderView const& view)
{
    return smoothUnitStep((getScreenZoom(view) - 15.0f) / 25.0f);
}

float SimulationRenderer::getBackgroundBrightening()
{
    return 1.2f;
}

// Keeps the low 16 bits, so the value runs from 0 to 65535 and starts again: timestep 65537 gives
// 1. A float holds these numbers exactly, whereas a large timestep would lose its last digits and
// the animation would advance in jumps.
float SimulationRenderer::getAnimationTimestep(SimulationFacadePtr const& simulationFacade)
{
    return static_cast<float>(simulationFacade->getCurrentTimestep() & 0xffff);
}

// Computes the ray tracing layout and refreshes the geometry buffers for this view. selectGraph
// later hands the stored layout to the ray tracing resources, so both work with the same shadow
// grid.
void SimulationRenderer::prepareScene(RenderView const& view)
{
    auto simulationFacade = SimulationFacade::get();
    auto parameters = simulationFacade->getSimulationParameters();
    if (_rayTracedGraph && parameters.hardwareRayTracing.baseValue) {
        _rayTracingLayout = computeRayTracingLayout(view, parameters, simulationFacade->getWorldSize());
    } else {
        // A default layout replaces that of an earlier ray-traced view, so no outdated grid
        // reaches the geometry buffers.
        _rayTracingLayout = RayTracingLayout();
    }

    GeometryView geometryView;
    geometryView.topLeft = view.rectUpperLeft;
    geometryView.bottomRight = view.rectLowerRight;
    geometryView.shadowGrid.origin = _rayTracingLayout.shadowGridOrigin;
    geometryView.shadowGrid.cellSize = _rayTracingLayout.shadowGridNodeDistance;
    geometryView.shadowGrid.width = _rayTracingLayout.shadowGridNodes.x;
    geometryView.shadowGrid.height = _rayTracingLayout.shadowGridNodes.y;
    simulationFacade->tryUpdateGeometryBuffers(_geometryBuffers, geometryView);
}

// Updates the ray tracing resources as part of the choice, and an exception from that update leads
// to the rasterized graph instead of reaching the caller. Pictures neither consult nor change the
// remembered failure: a tile has its own size and would otherwise overwrite what is known about
// the window.
_RenderGraph& SimulationRenderer::selectGraph(RenderView const& view, SimulationParameters const& parameters, bool forPicture)
{
    if (!_rayTracedGraph || !parameters.hardwareRayTracing.baseValue) {
        return *_rasterizedGraph;
    }
    auto numRenderObjects = _geometryBuffers->getNumRenderObjects();
    // Counting zero objects when the scene geometry is not needed lets a failure with many objects
    // be forgotten: with 900 failed and 0 now, 0 >= 1800 is false and ray tracing is tried again.
    auto objectCount = _RayTracingResources::needsSceneGeometry(view, parameters) ? numRenderObjects.objects : 0;
    // Spares the window a failing allocation and a log message in each frame.
    if (!forPicture && _rayTracingFailed && isRayTracingFailureRemembered(_failedViewportSize, _failedObjectCount, view.viewSize, objectCount)) {
        return *_rasterizedGraph;
    }
    try {
        _rayTracingResources->update(view, _rayTracingLayout, numRenderObjects, parameters);
        if (!forPicture) {
            _rayTracingFailed = false;
        }
        return *_rayTracedGraph;
    } catch (std::exception const& exception) {
        LoggingService::get()->log(
            LogPriority::Important, std::string("ray tracing is not possible, the simulation is rasterized instead: ") + exception.what());
        if (!forPicture) {
            _failedViewportSize = view.viewSize;
            _failedObjectCount = objectCount;
            _rayTracingFailed = true;
        }
        return *_rasterizedGraph;
    }
}

void SimulationRenderer::draw(RenderView const& view)
{
    // _heldScene is tested on its own because two empty optionals compare equal, which would pass
    // for a held scene when there is none.
    if (_heldScene && getSceneToHold(view, SimulationFacade::get()->getSimulationParameters()) == _heldScene) {
        VulkanPresenter::get().scheduleSceneRendering(
            [] {}, [this](VkCommandBuffer, TextureTarget const&) -> VulkanImage& { return _rasterizedGraph->getFinalTarget()->color; });
        return;
    }
    // The first callback updates the geometry, the second records the drawing. Both take a copy of
    // the view, since the caller's reference need not last until they run.
    VulkanPresenter::get().scheduleSceneRendering(
        [this, view] { prepareScene(view); },
        [this, view](VkCommandBuffer commandBuffer, TextureTarget const& windowTarget) -> VulkanImage& {
            auto parameters = SimulationFacade::get()->getSimulationParameters();
            auto& graph = selectGraph(view, parameters, false);
            // A scene to hold goes to the graph's own target, which outlasts the frame.
            auto sceneToHold = &graph == _rasterizedGraph.get() ? getSceneToHold(view, parameters) : std::nullopt;
            // Drawing straight into the window's image requires that it has exactly the view's
            // size; otherwise an empty target is passed on.
            auto output = !sceneToHold && windowTarget && windowTarget->color.size == view.viewSize ? windowTarget : TextureTarget();
            auto& image = graph.execute(commandBuffer, view, parameters, output);
            // Set only after the graph has executed, so that an exception does not mark an undrawn
            // scene as held. Without a scene to hold this clears the old one.
            _heldScene = sceneToHold;
            return image;
        });
}

// Collects what the image depends on, to be compared with the next frame. The session id keeps an
// equal timestep of another session from passing for the same scene.
std::optional<SimulationRenderer::HeldScene> SimulationRenderer::getSceneToHold(RenderView const& view, SimulationParameters const& parameters) const
{
    if (_picturesInProgress == 0) {
        return std::nullopt;
    }
    auto facade = SimulationFacade::get();
    return HeldScene{view, facade->getCurrentTimestep(), facade->getSessionId(), parameters};
}

// Only frames drawn while the picture is made show the world as it stands still.
void SimulationRenderer::onPictureStarted()
{
    // A count rather than a flag, since a second picture may start before the first ends; each
    // start needs its matching onPictureEnded.
    ++_picturesInProgress;
    _heldScene.reset();
}

void SimulationRenderer::onPictureEnded()
{
    --_picturesInProgress;
    _heldScene.reset();
}

// The device limit is unsigned and is capped before the cast, so it cannot turn into a negative
// int.
int SimulationRenderer::getMaxPictureExtent()
{
    auto limit = VulkanContext::get().getDeviceProperties().limits.maxImageDimension2D;
    return static_cast<int>(std::min<uint32_t>(limit, std::numeric_limits<int>::max()));
}

PictureData SimulationRenderer::renderPicture(RenderView const& view)
{
    auto largestRenderSize = getLargestTileRenderSize();
    return renderWholePicture(view, largestRenderSize, getLargestGlowExtent(largestRenderSize));
}

SimulationPictureJob SimulationRenderer::startPicture(RenderView const& view, PictureBandReceiver const& receiver)
{
    auto largestRenderSize = getLargestTileRenderSize();
    return startPictureInTiles(view, receiver, largestRenderSize, getLargestGlowExtent(largestRenderSize), false);
}

// Unlike the overload without a tile size, this one takes the configured glow extent as it is and
// does not raise it to the tile size.
PictureData SimulationRenderer::renderPicture(RenderView const& view, IntVector2D const& largestRenderSize)
{
    return renderWholePicture(view, largestRenderSize, _largestPictureGlowExtent);
}

// Runs a tiled job to its end and appends the bands in the order they arrive. Memory for the
// pixels is reserved at the first band, thus only after startPictureInTiles has checked the
// available memory; the final true tells that check that the whole picture is held. At three
// values a pixel, 1920 x 1080 pixels reserve 6,220,800.
PictureData SimulationRenderer::renderWholePicture(RenderView const& view, IntVector2D const& largestRenderSize, int largestGlowExtent)
{
    PictureData result{view.viewSize, {}};
    auto job = startPictureInTiles(
        view,
        [&result](PictureData const& band) {
            if (result.pixels.empty()) {
                result.pixels.reserve(static_cast<size_t>(result.size.x) * result.size.y * 3);
            }
            result.pixels.insert(result.pixels.end(), band.pixels.begin(), band.pixels.end());
        },
        largestRenderSize,
        largestGlowExtent,
        true);
    while (!job->isComplete()) {
        job->renderNextPiece();
    }
    return result;
}

// Blocks until the last piece is rendered, whereas startPicture leaves the calls of
// renderNextPiece to its caller.
void SimulationRenderer::renderPicture(RenderView const& view, PictureBandReceiver const& receiver, IntVector2D const& largestRenderSize)
{
    auto job = startPicture(view, receiver, largestRenderSize);
    while (!job->isComplete()) {
        job->renderNextPiece();
    }
}

SimulationPictureJob SimulationRenderer::startPicture(RenderView const& view, PictureBandReceiver const& receiver, IntVector2D const& largestRenderSize)
{
    return startPictureInTiles(view, receiver, largestRenderSize, _largestPictureGlowExtent, false);
}

// An empty function brings back readAvailableMemory as the source.
void SimulationRenderer::setAvailableMemoryReader(std::function<std::optional<uint64_t>()> reader)
{
    _availableMemoryReader = std::move(reader);
}

void SimulationRenderer::setLargestPictureGlowExtent(int extent)
{
    _largestPictureGlowExtent = extent;
}

// The glow may always be as large as a tile: with an extent of 1000 and tiles of 1920 x 1080 the
// result is 1920.
int SimulationRenderer::getLargestGlowExtent(IntVector2D const& largestRenderSize) const
{
    return std::max({_largestPictureGlowExtent, largestRenderSize.x, largestRenderSize.y});
}

IntVector2D SimulationRenderer::getLargestTileRenderSize() const
{
    auto const& targets = _rasterizedGraph->getPooledTargets();
    return targets.empty() ? IntVector2D{DefaultTileExtent, DefaultTileExtent} : targets.front()->color.size;
}

// Plans the tiles and checks every limit before a job exists, so a picture that cannot be made
// fails here with an exception and not halfway through. Rendering starts only with the job's
// pieces.
SimulationPictureJob SimulationRenderer::startPictureInTiles(
    RenderView const& view,
    PictureBandReceiver const& receiver,
    IntVector2D const& largestTileSize,
    int largestPictureGlowExtent,
    bool pictureHeldWhole)
{
    auto maxDimension = getMaxPictureExtent();
    if (std::max(view.viewSize.x, view.viewSize.y) > maxDimension) {
        throw KivoException("The resolution must not exceed " + std::to_string(maxDimension) + " pixels per dimension on this GPU.");
    }
    IntVector2D const largestRenderSize{std::min(largestTileSize.x, maxDimension), std::min(largestTileSize.y, maxDimension)};
    // The pooled targets hold colour in 16-bit floats and some of them depth of 32 bits.
    auto const& pooledTargets = _rasterizedGraph->getPooledTargets();
    PictureMemoryContext memory{pooledTargets.empty() ? IntVector2D{} : pooledTargets.back()->color.size, 0, pictureHeldWhole};
    for (auto const& target : pooledTargets) {
        // Adds up the bytes that one pixel takes across the pool: three targets, one of them with
        // depth, give 3 * 8 + 4 = 28.
        memory.graphBytesPerPixel += 8 + (target->depth.image ? 4 : 0);
    }
    // The ray-traced graph keeps its own bloom: its tiles then need the bloom's whole reach.
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    std::optional<int> largestGlowExtent;
    if (!_rayTracedGraph || !parameters.hardwareRayTracing.baseValue) {
        largestGlowExtent = largestPictureGlowExtent;
    }
    auto tiling = planPictureTiles(view, largestRenderSize, largestGlowExtent);
    checkPictureMemory(view, tiling, largestRenderSize, largestGlowExtent, memory, _availableMemoryReader ? _availableMemoryReader() : readAvailableMemory());
    // The requested tile size was already capped above, but the planned size can grow past the
    // limit through the glow's reach.
    if (std::max(tiling.renderSize.x, tiling.renderSize.y) > maxDimension) {
        throw KivoException(
            "The glow of this picture reaches farther than a tile that this GPU renders holds: tiles of " + std::to_string(tiling.renderSize.x) + " x "
            + std::to_string(tiling.renderSize.y) + " pixels would be needed.");
    }
    return std::make_unique<_SimulationPictureJobImpl>(*this, view, std::move(tiling), receiver);
}

// Renders the glow of the source view into an image kept in _pictureGlow. The GPU has finished
// when this returns, so tiles can use the image right away.
void SimulationRenderer::renderPictureGlow(RenderView const& source)
{
    _pictureGlow->source = source;
    _pictureGlow->image = createTextureTarget();
    _pictureGlow->image->resize(source.viewSize, GlowFormat);
    prepareScene(source);
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    VulkanContext::get().submitAndWait(
        [&](VkCommandBuffer commandBuffer) { _glowOutputGraph->execute(commandBuffer, source, parameters, _pictureGlow->image); });
    // The result lives in _pictureGlow's own image, so the graph's targets are no longer needed.
    _glowOutputGraph->releaseTargets();
}

void SimulationRenderer::renderTile(RenderView const& view, TextureTarget const& target, VulkanBuffer const& readback, RenderGraph const& tileGraph)
{
    auto& context = VulkanContext::get();
    prepareScene(view);
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto& graph = tileGraph ? *tileGraph : selectGraph(view, parameters, true);
    auto rayTraced = &graph == _rayTracedGraph.get();
    // Declared outside the try block, so the accumulation is switched off only after the handler
    // below has reset the states.
    PictureMode pictureMode(rayTraced ? _rayTracingResources : nullptr);
    try {
        // Each execution is submitted on its own. Ray tracing runs 15 times here and once more
        // below, 16 in all; a rasterized tile skips the loop.
        for (int i = 0; rayTraced && i < AccumulatedPictureFrames; ++i) {
            context.submitAndWait([&](VkCommandBuffer commandBuffer) { graph.execute(commandBuffer, view, parameters, target); });
        }
        context.submitAndWait([&](VkCommandBuffer commandBuffer) {
            auto& image = graph.execute(commandBuffer, view, parameters, target);
            recordCopyToBuffer(commandBuffer, image, readback, view.viewSize);
        });
    } catch (...) {
        // Recording already changes the tracked image states, even if the GPU never executes the
        // commands. They are therefore reset before the exception goes on, so that the next use
        // does not start from wrong layouts.
        graph.resetTargets();
        if (rayTraced) {
            _rayTracingResources->resetImageStates();
        }
        throw;
    }
}
