/*
 * Drives the window's frames on one command buffer, one fence and one swapchain. After init, a
 * frame runs from beginFrame through scheduling or clearing to presentFrame, which runs the
 * scheduled callbacks, draws the user interface on top and submits. The finished image is handed
 * to the window only at the start of the next presentFrame. Without a usable window image the
 * frame goes through submitOffscreen, which still prepares the scene and serves a pending capture.
 * Captures pass from the scene's image through a host-readable buffer into a picture that stays
 * until it is fetched or the next presentFrame begins.
 */
#include "VulkanPresenter.h"

#include <mutex>
#include <stdexcept>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "ReadbackPicture.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"
#include "Rendering/Shaders/SceneFS.h"
#include "Rendering/Shaders/SceneVS.h"
#include "SwapchainChoices.h"

namespace
{
    // The source stage is fixed to colour attachment output: before drawing it links up with the
    // semaphore wait in submit, which uses the same stage, and after drawing it covers the
    // attachment writes.
    void recordSwapchainBarrier(
        VkCommandBuffer commandBuffer,
        VkImage image,
        VkImageLayout oldLayout,
        VkImageLayout newLayout,
        VkAccessFlags2 srcAccess,
        VkPipelineStageFlags2 dstStage,
        VkAccessFlags2 dstAccess)
    {
        auto barrier = makeVk<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
        barrier.srcStageMask = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT;
        barrier.srcAccessMask = srcAccess;
        barrier.dstStageMask = dstStage;
        barrier.dstAccessMask = dstAccess;
        barrier.oldLayout = oldLayout;
        barrier.newLayout = newLayout;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        auto dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dependency.imageMemoryBarrierCount = 1;
        dependency.pImageMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(commandBuffer, &dependency);
    }

    // The command buffer must not be in use by the GPU when it is reset, so callers come here only
    // after the fence of the previous submission has been waited for. The single reset relies on
    // the reset flag the pool is created with.
    void beginOneTimeCommands(VkCommandBuffer commandBuffer)
    {
        checkVkResult(vkResetCommandBuffer(commandBuffer, 0), "vkResetCommandBuffer");
        auto beginInfo = makeVk<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        checkVkResult(vkBeginCommandBuffer(commandBuffer, &beginInfo), "vkBeginCommandBuffer");
    }
}

// The instance is made on the first call under the lock and is never deleted, so no destructor
// touches Vulkan at process exit; shutdown releases the Vulkan objects instead.
VulkanPresenter& VulkanPresenter::get()
{
    static std::mutex mutex;
    static VulkanPresenter* instance = nullptr;
    std::lock_guard lock(mutex);
    if (!instance) {
        instance = new VulkanPresenter();
    }
    return *instance;
}

void VulkanPresenter::init(GLFWwindow* window)
{
    // Set before anything is created, because shutdown does nothing without a window. If a later
    // step throws, shutdown can still release what exists by then.
    _window = window;
    auto& context = VulkanContext::get();
    auto device = context.getDevice();

    auto poolInfo = makeVk<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = context.getQueueFamilyIndex();
    checkVkResult(vkCreateCommandPool(device, &poolInfo, nullptr, &_commandPool), "vkCreateCommandPool");
    auto allocateInfo = makeVk<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = _commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    checkVkResult(vkAllocateCommandBuffers(device, &allocateInfo, &_commandBuffer), "vkAllocateCommandBuffers");
    auto semaphoreInfo = makeVk<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    checkVkResult(vkCreateSemaphore(device, &semaphoreInfo, nullptr, &_imageAvailableSemaphore), "vkCreateSemaphore");
    // The fence starts unsignalled. Waiting for it before the first submission would never end,
    // which is why presentFrame checks _fencePending first.
    auto fenceInfo = makeVk<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    checkVkResult(vkCreateFence(device, &fenceInfo, nullptr, &_fence), "vkCreateFence");

    createSwapchain();
    _sceneShader = _Shader::create(SceneVS, SceneFS);

    if (!_userInterfaceBackend.init()) {
        throw std::runtime_error("The Vulkan backend of the user interface could not be initialized.");
    }
}

// Serves both the first creation and the replacement of an outdated swapchain. For a replacement
// the device must be idle, since the old views, semaphores and swapchain are destroyed here;
// presentFrame waits for that before the call.
void VulkanPresenter::createSwapchain()
{
    auto& context = VulkanContext::get();
    auto device = context.getDevice();
    auto physicalDevice = context.getPhysicalDevice();
    auto surface = context.getSurface();

    VkSurfaceCapabilitiesKHR capabilities;
    checkVkResult(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice, surface, &capabilities), "vkGetPhysicalDeviceSurfaceCapabilitiesKHR");

    // The format is chosen only for the first swapchain. Replacements keep it, so pipelines made
    // for that colour format remain usable after a resize.
    if (!_swapchain) {
        uint32_t numFormats = 0;
        checkVkResult(vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, surface, &numFormats, nullptr), "vkGetPhysicalDeviceSurfaceFormatsKHR");
        std::vector<VkSurfaceFormatKHR> formats(numFormats);
        checkVkResult(vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, surface, &numFormats, formats.data()), "vkGetPhysicalDeviceSurfaceFormatsKHR");
        // The second query may write fewer entries than the first one announced; the surplus empty
        // ones must not reach the choice.
        formats.resize(numFormats);
        _surfaceFormat = chooseSurfaceFormat(formats);
    }

    IntVector2D framebufferSize;
    glfwGetFramebufferSize(_window, &framebufferSize.x, &framebufferSize.y);
    _extent = chooseSwapchainExtent(capabilities, framebufferSize);
    _minImageCount = chooseSwapchainImageCount(capabilities);

    auto createInfo = makeVk<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    createInfo.surface = surface;
    createInfo.minImageCount = _minImageCount;
    createInfo.imageFormat = _surfaceFormat.format;
    createInfo.imageColorSpace = _surfaceFormat.colorSpace;
    createInfo.imageExtent = _extent;
    createInfo.imageArrayLayers = 1;
    // The images can only be drawn to, not copied from, so a frame capture has to read an image of
    // the scene instead of the window's.
    createInfo.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.preTransform = capabilities.currentTransform;
    createInfo.compositeAlpha = chooseCompositeAlpha(capabilities);
    // FIFO is the only mode every surface offers, and its vertical synchronisation throttles the main loop.
    createInfo.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    createInfo.clipped = VK_TRUE;
    // Naming the old swapchain lets the driver reuse its resources. The old one is retired by this
    // call but still has to be destroyed, which happens below once the new one exists.
    createInfo.oldSwapchain = _swapchain;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    checkVkResult(vkCreateSwapchainKHR(device, &createInfo, nullptr, &swapchain), "vkCreateSwapchainKHR");

    destroySwapchainImages();
    if (_swapchain) {
        vkDestroySwapchainKHR(device, _swapchain, nullptr);
    }
    _swapchain = swapchain;

    uint32_t numImages = 0;
    checkVkResult(vkGetSwapchainImagesKHR(device, _swapchain, &numImages, nullptr), "vkGetSwapchainImagesKHR");
    // The driver may create more images than the requested minimum, so the views and semaphores
    // follow the number reported here, not _minImageCount.
    _images.resize(numImages);
    checkVkResult(vkGetSwapchainImagesKHR(device, _swapchain, &numImages, _images.data()), "vkGetSwapchainImagesKHR");
    for (auto image : _images) {
        auto viewInfo = makeVk<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
        viewInfo.image = image;
        viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
        viewInfo.format = _surfaceFormat.format;
        viewInfo.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY};
        viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        VkImageView view = VK_NULL_HANDLE;
        checkVkResult(vkCreateImageView(device, &viewInfo, nullptr, &view), "vkCreateImageView");
        _imageViews.push_back(view);

        // One semaphore per image rather than per frame: presentation may still be waiting on a
        // semaphore when the next frame is submitted, and it is free for reuse once its image has
        // been acquired again.
        auto semaphoreInfo = makeVk<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        VkSemaphore semaphore = VK_NULL_HANDLE;
        checkVkResult(vkCreateSemaphore(device, &semaphoreInfo, nullptr, &semaphore), "vkCreateSemaphore");
        _renderFinishedSemaphores.push_back(semaphore);
    }
    _swapchainOutdated = false;
}

// The images belong to the swapchain, so they are only forgotten here, while the views and
// semaphores are destroyed. The GPU must have finished with them, and the views have to go before
// their swapchain does.
void VulkanPresenter::destroySwapchainImages()
{
    auto device = VulkanContext::get().getDevice();
    for (auto view : _imageViews) {
        vkDestroyImageView(device, view, nullptr);
    }
    for (auto semaphore : _renderFinishedSemaphores) {
        vkDestroySemaphore(device, semaphore, nullptr);
    }
    _imageViews.clear();
    _renderFinishedSemaphores.clear();
    _images.clear();
}

// Has to come before the frame's scheduling or clearing calls, since it drops an earlier schedule
// and sets the clear colour back to black.
void VulkanPresenter::beginFrame()
{
    _frameOpen = true;
    _clearColor = FloatColorRGB{0.0f, 0.0f, 0.0f};
    _scheduledScene.reset();
    _userInterfaceBackend.newFrame();
}

// Nothing runs yet: presentFrame calls both functions later, so whatever they capture must live
// until then. A second call in the same frame replaces the first.
void VulkanPresenter::scheduleSceneRendering(std::function<void()> prepare, SceneRecorder record)
{
    _scheduledScene = ScheduledScene{std::move(prepare), std::move(record)};
}

// Clearing and a scheduled scene exclude each other, and the later call wins. Called from within
// prepare, this also cancels the recording of that frame.
void VulkanPresenter::clearSimulationDrawing(FloatColorRGB const& color)
{
    _clearColor = color;
    _scheduledScene.reset();
}

// Only frames that record a scene count. With 2, two such frames lower the count to 1 and 0, and
// the third is captured; 0 or less captures the next one. A new request replaces a pending count.
void VulkanPresenter::requestFrameCapture(int numFramesToSkip)
{
    _captureCountdown = numFramesToSkip;
}

std::optional<PictureData> VulkanPresenter::fetchCapturedFrame()
{
    auto result = std::move(_capturedFrame);
    // Moving from an optional leaves it holding a moved-from value, so it is emptied explicitly; a
    // second fetch then returns nothing.
    _capturedFrame.reset();
    return result;
}

// Needs a scheduled scene and a command buffer that is being recorded outside of rendering. The
// flag is only ever raised here, so the caller sets it to false first. The returned pointer refers
// to the recorder's image, which must outlive the rest of the frame.
VulkanImage* VulkanPresenter::recordScheduledScene(bool& captured, TextureTarget const& windowTarget)
{
    // A copy, so that a callback replacing the schedule does not destroy the function that is running.
    auto scene = *_scheduledScene;
    auto& image = scene.record(_commandBuffer, windowTarget);
    if (_captureCountdown) {
        if (*_captureCountdown < 1) {
            _captureCountdown.reset();
            copySceneToReadback(image);
            captured = true;
        } else {
            --*_captureCountdown;
        }
    }
    return &image;
}

void VulkanPresenter::presentFrame(ImDrawData* drawData)
{
    auto& context = VulkanContext::get();
    auto device = context.getDevice();

    _frameOpen = false;
    _capturedFrame.reset();
    // The pending index belongs to the current swapchain and its semaphores, so it is presented
    // before they can be replaced below. An outdated result found here already leads to a new
    // swapchain in this same frame.
    presentPendingImage();
    if (_fencePending) {
        context.waitForFence(_fence);
        _fencePending = false;
    }
    // Comes after the fence wait, when the previous submission has finished. At frame number 5
    // this passes 4; the check keeps frame number 0 from asking for a frame before it.
    if (context.getFrameNumber() > 0) {
        context.collectGarbage(context.getFrameNumber() - 1);
    }

    IntVector2D framebufferSize;
    glfwGetFramebufferSize(_window, &framebufferSize.x, &framebufferSize.y);
    // A minimised window can have a framebuffer of size 0, for which Vulkan allows no swapchain.
    if (framebufferSize.x <= 0 || framebufferSize.y <= 0) {
        submitOffscreen();
        return;
    }
    if (_swapchainOutdated || static_cast<uint32_t>(framebufferSize.x) != _extent.width || static_cast<uint32_t>(framebufferSize.y) != _extent.height) {
        context.waitIdle();
        createSwapchain();
    }

    uint32_t imageIndex = 0;
    auto acquireResult = vkAcquireNextImageKHR(device, _swapchain, UINT64_MAX, _imageAvailableSemaphore, VK_NULL_HANDLE, &imageIndex);
    if (acquireResult == VK_SUBOPTIMAL_KHR) {
        // A suboptimal image is still acquired and its semaphore will be signalled, so this frame
        // is drawn normally and the swapchain is replaced in the next one.
        _swapchainOutdated = true;
    } else if (acquireResult == VK_ERROR_OUT_OF_DATE_KHR) {
        // No image was acquired and the semaphore stays unsignalled, so a submission waiting for
        // it would never run. The frame continues without the window.
        _swapchainOutdated = true;
        submitOffscreen();
        return;
    } else {
        checkVkResult(acquireResult, "vkAcquireNextImageKHR");
    }

    beginOneTimeCommands(_commandBuffer);

    VulkanImage* sceneImage = nullptr;
    bool captured = false;
    if (_scheduledScene) {
        // Called through a copy because prepare may schedule another scene or clear the drawing,
        // which would destroy the stored function while it runs. For the same reason the schedule
        // is tested again before recording.
        auto prepare = _scheduledScene->prepare;
        prepare();
    }
    auto swapchainImage = _images[imageIndex];
    // The first use of the window's image waits for the acquisition, which the submission ties to this stage.
    VulkanImage windowImage{
        .image = swapchainImage,
        .view = _imageViews[imageIndex],
        .format = _surfaceFormat.format,
        .size = {static_cast<int>(_extent.width), static_cast<int>(_extent.height)},
        .stage = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT};
    // A captured frame is read back from the scene's own image.
    auto windowTarget = _captureCountdown ? TextureTarget() : borrowImageAsTarget(windowImage, true);
    auto sceneOnWindow = false;
    if (_scheduledScene) {
        sceneImage = recordScheduledScene(captured, windowTarget);
        // The recorder decides where it draws: returning the window target's own colour image
        // means the scene is already in place, while another image still has to be drawn onto the
        // window below.
        sceneOnWindow = windowTarget && sceneImage == &windowTarget->color;
        transitionImageLayout(_commandBuffer, *sceneImage, sceneOnWindow ? ImageUsage::colorAttachment : ImageUsage::sampled);
    }
    if (!sceneOnWindow) {
        recordSwapchainBarrier(
            _commandBuffer,
            swapchainImage,
            VK_IMAGE_LAYOUT_UNDEFINED,
            VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
            VK_ACCESS_2_NONE,
            VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
            VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT);
    }

    auto colorAttachment = makeVk<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    colorAttachment.imageView = _imageViews[imageIndex];
    colorAttachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // Loading keeps a scene that was recorded straight onto the window; clearing there would erase
    // it.
    colorAttachment.loadOp = sceneOnWindow ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_CLEAR;
    colorAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    colorAttachment.clearValue.color = {{_clearColor.r, _clearColor.g, _clearColor.b, 1.0f}};
    auto renderingInfo = makeVk<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    renderingInfo.renderArea = {{0, 0}, _extent};
    renderingInfo.layerCount = 1;
    renderingInfo.colorAttachmentCount = 1;
    renderingInfo.pColorAttachments = &colorAttachment;
    vkCmdBeginRendering(_commandBuffer, &renderingInfo);

    if (sceneImage && !sceneOnWindow) {
        VkViewport viewport = {0.0f, 0.0f, static_cast<float>(_extent.width), static_cast<float>(_extent.height), 0.0f, 1.0f};
        vkCmdSetViewport(_commandBuffer, 0, 1, &viewport);
        VkRect2D scissor = {{0, 0}, _extent};
        vkCmdSetScissor(_commandBuffer, 0, 1, &scissor);
        _sceneShader->setTexture("sceneTexture", *sceneImage);
        PipelineKey key;
        key.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        key.vertexLayout = VertexLayout_None;
        key.blendMode = BlendMode_None;
        key.depthMode = DepthMode_None;
        // The formats must match the attachments of the rendering begun above: one colour
        // attachment in the surface's format and no depth.
        key.colorFormat = _surfaceFormat.format;
        key.depthFormat = VK_FORMAT_UNDEFINED;
        _sceneShader->bind(_commandBuffer, key);
        vkCmdDraw(_commandBuffer, 3, 1, 0, 0);
    }
    // Drawn last so that the interface lies over the scene; without draw data the window shows
    // only the scene or the clear colour.
    if (drawData) {
        _userInterfaceBackend.renderDrawData(_commandBuffer, drawData, _surfaceFormat.format, _userInterfaceBuffers);
    }

    vkCmdEndRendering(_commandBuffer);
    recordSwapchainBarrier(
        _commandBuffer,
        swapchainImage,
        VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
        VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
        VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
        VK_PIPELINE_STAGE_2_NONE,
        VK_ACCESS_2_NONE);
    checkVkResult(vkEndCommandBuffer(_commandBuffer), "vkEndCommandBuffer");

    submit(_imageAvailableSemaphore, _renderFinishedSemaphores[imageIndex]);
    _pendingPresentImage = imageIndex;

    if (captured) {
        // The copy must be complete before the buffer is read. This stalls the CPU for a captured
        // frame, but the picture can be fetched as soon as presentFrame returns.
        context.waitForFence(_fence);
        _capturedFrame = readbackToPicture();
    }
    context.endFrame();
}

// A software driver's present waits until the frame is drawn. Presenting at the start of the next frame lets
// the interface of that frame be built while this one is drawn.
void VulkanPresenter::presentPendingImage()
{
    if (!_pendingPresentImage) {
        return;
    }
    auto imageIndex = *_pendingPresentImage;
    _pendingPresentImage.reset();
    auto presentInfo = makeVk<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    presentInfo.waitSemaphoreCount = 1;
    presentInfo.pWaitSemaphores = &_renderFinishedSemaphores[imageIndex];
    presentInfo.swapchainCount = 1;
    presentInfo.pSwapchains = &_swapchain;
    presentInfo.pImageIndices = &imageIndex;
    auto presentResult = vkQueuePresentKHR(VulkanContext::get().getQueue(), &presentInfo);
    if (presentResult == VK_SUBOPTIMAL_KHR || presentResult == VK_ERROR_OUT_OF_DATE_KHR) {
        _swapchainOutdated = true;
    } else {
        checkVkResult(presentResult, "vkQueuePresentKHR");
    }
}

// Either semaphore may be VK_NULL_HANDLE, which sets its count to 0 so that the structure behind
// the pointer is ignored. The fence must not belong to a running submission, because it is reset
// first.
void VulkanPresenter::submit(VkSemaphore waitSemaphore, VkSemaphore signalSemaphore)
{
    auto& context = VulkanContext::get();
    checkVkResult(vkResetFences(context.getDevice(), 1, &_fence), "vkResetFences");

    auto waitInfo = makeVk<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO);
    waitInfo.semaphore = waitSemaphore;
    // Only colour output waits for the window's image; earlier stages and other work may start
    // before it is available.
    waitInfo.stageMask = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT;
    auto signalInfo = makeVk<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO);
    signalInfo.semaphore = signalSemaphore;
    signalInfo.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    auto commandBufferInfo = makeVk<VkCommandBufferSubmitInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO);
    commandBufferInfo.commandBuffer = _commandBuffer;

    auto submitInfo = makeVk<VkSubmitInfo2>(VK_STRUCTURE_TYPE_SUBMIT_INFO_2);
    submitInfo.waitSemaphoreInfoCount = waitSemaphore ? 1 : 0;
    submitInfo.pWaitSemaphoreInfos = &waitInfo;
    submitInfo.commandBufferInfoCount = 1;
    submitInfo.pCommandBufferInfos = &commandBufferInfo;
    submitInfo.signalSemaphoreInfoCount = signalSemaphore ? 1 : 0;
    submitInfo.pSignalSemaphoreInfos = &signalInfo;
    checkVkResult(vkQueueSubmit2(context.getQueue(), 1, &submitInfo, _fence), "vkQueueSubmit2");
    _fencePending = true;
}

// Handles a frame that cannot reach the window. Prepare runs as usual, but the scene is recorded
// only while a capture is pending, even if that merely lowers the countdown, and the user
// interface is not drawn.
void VulkanPresenter::submitOffscreen()
{
    auto& context = VulkanContext::get();
    if (_scheduledScene) {
        auto prepare = _scheduledScene->prepare;
        prepare();
        // Prepare may have dropped the schedule or requested a capture, so both are looked at only
        // after it has run.
        if (_scheduledScene && _captureCountdown) {
            beginOneTimeCommands(_commandBuffer);
            bool captured = false;
            recordScheduledScene(captured, nullptr);
            checkVkResult(vkEndCommandBuffer(_commandBuffer), "vkEndCommandBuffer");
            submit(VK_NULL_HANDLE, VK_NULL_HANDLE);
            if (captured) {
                context.waitForFence(_fence);
                _capturedFrame = readbackToPicture();
            }
        }
    }
    context.endFrame();
}

// Records the copy only; the pixels arrive when the submission has finished. Copies are not
// allowed inside dynamic rendering, so this has to precede vkCmdBeginRendering.
void VulkanPresenter::copySceneToReadback(VulkanImage& image)
{
    auto& context = VulkanContext::get();
    // Assumes four bytes per pixel, as the conversion does: 800 x 600 pixels need 1920000 bytes.
    // The buffer is kept as long as this number stays the same.
    auto numBytes = static_cast<uint64_t>(image.size.x) * image.size.y * 4;
    if (numBytes != _readbackBuffer.size) {
        context.destroyBuffer(_readbackBuffer);
        _readbackBuffer = context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
    }
    _captureSize = image.size;
    _captureFormat = image.format;

    transitionImageLayout(_commandBuffer, image, ImageUsage::transferSource);
    // The zeroed row length and image height mean tightly packed rows, the arrangement
    // convertReadbackToPicture expects.
    VkBufferImageCopy region = {};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {static_cast<uint32_t>(image.size.x), static_cast<uint32_t>(image.size.y), 1};
    vkCmdCopyImageToBuffer(_commandBuffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, _readbackBuffer.buffer, 1, &region);

    auto barrier = makeVk<VkBufferMemoryBarrier2>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2);
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_TRANSFER_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT;
    // Waiting for the fence alone does not make the copied bytes visible to the CPU; this barrier
    // to the host stage does.
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_HOST_READ_BIT;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.buffer = _readbackBuffer.buffer;
    barrier.size = VK_WHOLE_SIZE;
    auto dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dependency.bufferMemoryBarrierCount = 1;
    dependency.pBufferMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(_commandBuffer, &dependency);
}

// Valid only after the fence of the submission with the copy has been waited for. Size and format
// are those stored by copySceneToReadback.
PictureData VulkanPresenter::readbackToPicture() const
{
    return convertReadbackToPicture(static_cast<uint8_t const*>(_readbackBuffer.mapped), _captureSize, _captureFormat, ReadbackRowOrder::BottomRowFirst);
}

// Does nothing without a window, so a repeated call has no effect. Everything is destroyed only
// after the device is idle.
void VulkanPresenter::shutdown()
{
    if (!_window) {
        return;
    }
    auto& context = VulkanContext::get();
    auto device = context.getDevice();
    context.waitIdle();
    // The last frame is not shown any more; its semaphores go with the swapchain.
    _pendingPresentImage.reset();
    _userInterfaceBackend.shutdown();
    _sceneShader.reset();
    _scheduledScene.reset();
    context.destroyBuffer(_readbackBuffer);
    context.destroyBuffer(_userInterfaceBuffers.vertices);
    context.destroyBuffer(_userInterfaceBuffers.indices);
    destroySwapchainImages();
    if (_swapchain) {
        vkDestroySwapchainKHR(device, _swapchain, nullptr);
    }
    vkDestroyFence(device, _fence, nullptr);
    vkDestroySemaphore(device, _imageAvailableSemaphore, nullptr);
    // Destroying the pool also frees its command buffer, whose handle is therefore just cleared.
    vkDestroyCommandPool(device, _commandPool, nullptr);

    // A later init depends on these resets: an old swapchain handle would skip the format choice
    // and be passed on as oldSwapchain, and a set _fencePending would wait for a new fence that
    // nothing signals.
    _swapchain = VK_NULL_HANDLE;
    _fence = VK_NULL_HANDLE;
    _imageAvailableSemaphore = VK_NULL_HANDLE;
    _commandPool = VK_NULL_HANDLE;
    _commandBuffer = VK_NULL_HANDLE;
    _readbackBuffer = VulkanBuffer();
    _userInterfaceBuffers = ImGuiDrawBuffers();
    _captureCountdown.reset();
    _capturedFrame.reset();
    _frameOpen = false;
    _fencePending = false;
    _swapchainOutdated = false;
    _minImageCount = 2;
    _extent = {0, 0};
    _window = nullptr;
}
