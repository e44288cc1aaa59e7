#include "Rendering/Interface/SimulationRenderer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "Base/KivoException.h"
#include "Rendering/Interface/BarrierBatch.h"
#include "Rendering/Interface/VulkanContext.h"
#include "Rendering/Impl/Presenter/VulkanPresenter.h"
#include "RasterizedGraph.h"
#include "SharedRenderSteps.h"

namespace
{
    constexpr VkFormat PictureFormat = VK_FORMAT_R8G8B8A8_UNORM;

    // The read-back buffer of a picture, destroyed when the picture is left, also by an exception.
    class ReadbackBuffer
    {
    public:
        explicit ReadbackBuffer(uint64_t numBytes)
            : _buffer(VulkanContext::get().createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback))
        {}
        ~ReadbackBuffer() { VulkanContext::get().destroyBuffer(_buffer); }

        ReadbackBuffer(ReadbackBuffer const&) = delete;
        ReadbackBuffer& operator=(ReadbackBuffer const&) = delete;

        VulkanBuffer const& get() const { return _buffer; }

    private:
        VulkanBuffer _buffer;
    };

    void recordCopyToBuffer(VkCommandBuffer commandBuffer, VulkanImage& image, VulkanBuffer const& buffer, IntVector2D const& size)
    {
        transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
        VkBufferImageCopy region = {};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), 1};
        vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, buffer.buffer, 1, &region);
    }

    // Images store their rows from the bottom up; pictures start with the top row.
    PictureData toPicture(void const* rgbaPixels, IntVector2D const& size)
    {
        PictureData result{size, std::vector<uint8_t>(static_cast<size_t>(size.x) * size.y * 3)};
        auto source = static_cast<uint8_t const*>(rgbaPixels);
        for (int row = 0; row < size.y; ++row) {
            auto sourceRow = source + static_cast<size_t>(size.y - 1 - row) * size.x * 4;
            auto targetRow = result.pixels.data() + static_cast<size_t>(row) * size.x * 3;
            for (int column = 0; column < size.x; ++column) {
                std::memcpy(targetRow + column * 3, sourceRow + column * 4, 3);
            }
        }
        return result;
    }
}

SimulationRenderer& SimulationRenderer::get()
{
    static std::mutex creationMutex;
    static std::unique_ptr<SimulationRenderer> instance;
    std::lock_guard lock(creationMutex);
    if (!instance) {
        instance.reset(new SimulationRenderer());
    }
    return *instance;
}

void SimulationRenderer::init(ImFont* font)
{
    _geometryBuffers = _VulkanGeometryBuffers::create();
    _rasterizedGraph = createRasterizedGraph(_geometryBuffers, font);
}

void SimulationRenderer::reset()
{
    _rasterizedGraph.reset();
    _geometryBuffers.reset();
}

float SimulationRenderer::calcZoomFadeFactor(RenderView const& view)
{
    return smoothUnitStep((getScreenZoom(view) - 15.0f) / 25.0f);
}

float SimulationRenderer::getBackgroundBrightening()
{
    return 1.2f;
}

float SimulationRenderer::getAnimationTimestep(SimulationFacadePtr const& simulationFacade)
{
    return static_cast<float>(simulationFacade->getCurrentTimestep() & 0xffff);
}

void SimulationRenderer::prepareScene(RenderView const& view)
{
    auto simulationFacade = SimulationFacade::get();
    GeometryView geometryView;
    geometryView.topLeft = view.rectUpperLeft;
    geometryView.bottomRight = view.rectLowerRight;
    simulationFacade->tryUpdateGeometryBuffers(_geometryBuffers, geometryView);
}

_RenderGraph& SimulationRenderer::selectGraph(RenderView const& view, SimulationParameters const& parameters, bool forPicture)
{
    return *_rasterizedGraph;
}

void SimulationRenderer::draw(RenderView const& view)
{
    VulkanPresenter::get().scheduleSceneRendering(
        [this, view] { prepareScene(view); },
        [this, view](VkCommandBuffer commandBuffer) -> VulkanImage& {
            auto parameters = SimulationFacade::get()->getSimulationParameters();
            return selectGraph(view, parameters, false).execute(commandBuffer, view, parameters);
        });
}

PictureData SimulationRenderer::renderPicture(RenderView const& view)
{
    auto maxDimension = VulkanContext::get().getDeviceProperties().limits.maxImageDimension2D;
    if (std::max(view.viewSize.x, view.viewSize.y) > static_cast<int64_t>(maxDimension)) {
        throw KivoException("The resolution must not exceed " + std::to_string(maxDimension) + " pixels per dimension on this GPU.");
    }
    try {
        return renderPictureInternal(view);
    } catch (KivoException const&) {
        throw;
    } catch (std::exception const& exception) {
        throw KivoException(
            std::string("The picture could not be rendered, possibly because the GPU memory does not suffice for this resolution. ")
            + exception.what());
    }
}

PictureData SimulationRenderer::renderPictureInternal(RenderView const& view)
{
    auto& context = VulkanContext::get();
    context.waitIdle();

    auto target = createTextureTarget();
    ReadbackBuffer readback(static_cast<uint64_t>(view.viewSize.x) * view.viewSize.y * 4);
    target->resize(view.viewSize, PictureFormat);

    prepareScene(view);
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto& graph = selectGraph(view, parameters, true);
    try {
        context.submitAndWait([&](VkCommandBuffer commandBuffer) {
            auto& image = graph.execute(commandBuffer, view, parameters, target);
            recordCopyToBuffer(commandBuffer, image, readback.get(), view.viewSize);
        });
    } catch (...) {
        graph.resetTargets();
        throw;
    }
    return toPicture(readback.get().mapped, view.viewSize);
}
