/*
 * Passes the program's rendering calls on to process-wide services and adds the order and error
 * handling between them. With a window, the Vulkan context starts first, then the interop test may
 * turn sharing off, then the presenter starts; without one, only the context and the simulation
 * renderer start. Simulation pictures are rendered inside a small frame wrapper that cleans up
 * after success and failure alike, unless a window frame is open. Shutdown releases the users of
 * the context before the context itself.
 */
#include "RenderingFacadeImpl.h"

#include <exception>
#include <stdexcept>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Presenter/VulkanPresenter.h"
#include "Rendering/Impl/RenderPassTimer.h"
#include "Rendering/Impl/SimulationRenderer.h"
#include "Rendering/Impl/UiTextureRegistry.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanGeometryBuffers.h"

namespace
{
    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    // Without the engine's device identifier the Vulkan device is chosen on its own, and interop is impossible.
    std::optional<GpuIdentifier> queryEngineGpuIdentifier()
    {
        auto simulationFacade = SimulationFacade::get();
        if (!simulationFacade) {
            return std::nullopt;
        }
        try {
            return simulationFacade->getGpuIdentifier();
        } catch (std::exception const&) {
            // A query that fails counts as no identifier, so that start-up goes on without the
            // engine's device.
            return std::nullopt;
        }
    }
}

void _RenderingFacadeImpl::setWindowHints()
{
    // GLFW applies hints to windows made afterwards, so this has to run before the window is
    // created. Vulkan needs a window without an OpenGL context, since a surface cannot be made for
    // one that has it.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
}

void _RenderingFacadeImpl::init(GLFWwindow* window)
{
    auto& context = VulkanContext::get();
    context.init(window, queryEngineGpuIdentifier());
    // The test runs only where interop is both wanted and supported, and it can only switch the
    // setting off, never on.
    if (GlobalSettings::get().isInteropEnabled() && context.isInteropSupported()) {
        testInterop();
    }
    VulkanPresenter::get().init(window);
}

// The engine writes into freshly made, shared geometry buffers and the renderer reads them back; the log names
// both devices, so that it tells what was tested.
void _RenderingFacadeImpl::testInterop()
{
    std::string const vulkanDevice = VulkanContext::get().getDeviceProperties().deviceName;
    // Used in the messages until getGpuName has answered; switchOff captures it by reference, so
    // its message has the real name as soon as there is one.
    std::string engineDevice = "the engine's device";
    auto switchOff = [&] {
        GlobalSettings::get().setInteropEnabled(false);
        logImportant(
            "interop is not working: the Vulkan device " + vulkanDevice + " did not read back what " + engineDevice
            + " wrote into its shared geometry buffer, falling back to the transfer over host memory");
    };
    try {
        auto simulationFacade = SimulationFacade::get();
        if (!simulationFacade) {
            throw std::runtime_error("no simulation facade is registered");
        }
        engineDevice = simulationFacade->getGpuName();
        GeometryBuffers buffers = _VulkanGeometryBuffers::create();
        buffers->ensureCapacity(NumRenderObjects(), ShadowGridDescription());
        if (simulationFacade->testGeometryBufferInterop(buffers)) {
            logImportant(
                "interop is working: the Vulkan device " + vulkanDevice + " read back what " + engineDevice
                + " wrote into its shared geometry buffer, rendering data is shared without a copy");
        } else {
            switchOff();
        }
    } catch (std::exception const& exception) {
        // An exception leaves two log lines, its reason here and the fallback from switchOff, and
        // goes no further, so init continues with the transfer over host memory.
        logImportant("interop check of the Vulkan device " + vulkanDevice + " and " + engineDevice + " failed: " + exception.what());
        switchOff();
    }
}

void _RenderingFacadeImpl::initSimulationRenderer(ImFont* font)
{
    SimulationRenderer::get().init(font);
}

// A start that failed may be made again: the context that started stays.
void _RenderingFacadeImpl::initWithoutWindow()
{
    // No interop test runs on this path, so sharing is turned off before anything starts.
    GlobalSettings::get().setInteropEnabled(false);
    auto& context = VulkanContext::get();
    if (!context.isInitialized()) {
        context.init(nullptr, queryEngineGpuIdentifier());
    }
    SimulationRenderer::get().init(nullptr);
}

void _RenderingFacadeImpl::shutdown()
{
    auto& context = VulkanContext::get();
    if (!context.isInitialized()) {
        return;
    }
    // The device may still use every object of the renderer: nothing is destroyed, nothing waited for.
    if (context.isStalled()) {
        context.shutdown();
        return;
    }
    // The renderer lets go of its objects before the garbage is collected, because destruction can
    // be deferred: ~_Shader, for one, hands its handles to destroyLater instead of destroying them
    // at once.
    SimulationRenderer::get().reset();
    RenderPassTimer::get().release();
    context.collectAllGarbage();
    TextureService::get().shutdown();
    VulkanPresenter::get().shutdown();
    // The descriptor pool of the user-interface textures outlives every texture and the font atlas.
    UiTextureRegistry::get().shutdown();
    // Comes last, since destroying Vulkan objects in the steps above still needs the device.
    context.shutdown();
}

void _RenderingFacadeImpl::beginFrame()
{
    VulkanPresenter::get().beginFrame();
}

void _RenderingFacadeImpl::draw(RenderView const& view)
{
    SimulationRenderer::get().draw(view);
}

void _RenderingFacadeImpl::clearSimulationDrawing(FloatColorRGB const& color)
{
    VulkanPresenter::get().clearSimulationDrawing(color);
}

void _RenderingFacadeImpl::presentFrame(ImDrawData* drawData)
{
    VulkanPresenter::get().presentFrame(drawData);
}

void _RenderingFacadeImpl::requestFrameCapture(int numFramesToSkip)
{
    VulkanPresenter::get().requestFrameCapture(numFramesToSkip);
}

std::optional<PictureData> _RenderingFacadeImpl::fetchCapturedFrame()
{
    return VulkanPresenter::get().fetchCapturedFrame();
}

int _RenderingFacadeImpl::getMaxPictureExtent() const
{
    return SimulationRenderer::getMaxPictureExtent();
}

namespace
{
    // Outside a window frame nobody presents, so the picture's temporary objects are destroyed and its
    // descriptor sets recycled right away; inside one the next presented frame does it.
    void finishPictureFrame()
    {
        if (!VulkanPresenter::get().isFrameOpen()) {
            VulkanContext::get().finishOffscreenFrame();
        }
    }

    // The picture's frame is finished also when the rendering throws.
    template <typename Render>
    void renderInPictureFrame(Render const& render)
    {
        try {
            render();
        } catch (...) {
            finishPictureFrame();
            throw;
        }
        // Stands outside the try block, so that an exception from the finishing itself does not
        // finish the frame a second time.
        finishPictureFrame();
    }

    // Each piece of a picture made between frames is finished as a picture made at once is.
    class FramedPictureJob : public _SimulationPictureJob
    {
    public:
        explicit FramedPictureJob(SimulationPictureJob job)
            : _job(std::move(job))
        {}
        ~FramedPictureJob() override
        {
            // The wrapped job is dropped here rather than with the members, so that what it frees
            // falls inside a picture frame and is finished with it. An exception must not leave a
            // destructor, as that would end the program.
            try {
                renderInPictureFrame([this] { _job.reset(); });
            } catch (std::exception const& exception) {
                LoggingService::get()->log(LogPriority::Important, std::string("the resources of a picture could not be freed: ") + exception.what());
            }
        }

        void renderNextPiece() override
        {
            renderInPictureFrame([this] { _job->renderNextPiece(); });
        }
        bool isComplete() const override { return _job->isComplete(); }
        double getProgress() const override { return _job->getProgress(); }

    private:
        SimulationPictureJob _job;
    };
}

PictureData _RenderingFacadeImpl::renderSimulationPicture(RenderView const& view)
{
    PictureData result;
    renderInPictureFrame([&] { result = SimulationRenderer::get().renderPicture(view); });
    return result;
}

SimulationPictureJob _RenderingFacadeImpl::startSimulationPicture(RenderView const& view, PictureBandReceiver const& receiver)
{
    // Starting may already use the device, so it gets a picture frame of its own. If it throws, no
    // job is returned; otherwise the wrapper takes over the ownership and gives the later pieces
    // and the final release their own frames.
    SimulationPictureJob job;
    renderInPictureFrame([&] { job = SimulationRenderer::get().startPicture(view, receiver); });
    return std::make_unique<FramedPictureJob>(std::move(job));
}

TextureData _RenderingFacadeImpl::loadTextureFromFile(std::filesystem::path const& path)
{
    return TextureService::get().loadTextureFromFile(path);
}

TextureData _RenderingFacadeImpl::loadTextureFromMemory(std::string const& encodedPicture)
{
    return TextureService::get().loadTextureFromMemory(encodedPicture);
}

TextureData _RenderingFacadeImpl::createTexture(uint8_t const* pixels, int width, int height, TextureFormat format, TextureFilter filter)
{
    return TextureService::get().createTexture(pixels, width, height, format, filter);
}

void _RenderingFacadeImpl::deleteTexture(uint64_t id)
{
    TextureService::get().deleteTexture(id);
}

void _RenderingFacadeImpl::deleteTextureData(TextureData const& textureData)
{
    // Only the id counts here. The caller's structure is const and keeps the id, which must not be
    // used for drawing any more.
    TextureService::get().deleteTexture(textureData.id);
}

bool _RenderingFacadeImpl::isRayTracingSupported() const
{
    return VulkanContext::get().isRayTracingSupported();
}
