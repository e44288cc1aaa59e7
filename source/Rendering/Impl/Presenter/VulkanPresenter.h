#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "ImGuiVulkanBackend.h"
#include "Rendering/Impl/Shader.h"
#include "Rendering/Impl/TextureTarget.h"
#include "Rendering/Interface/VulkanResources.h"

struct GLFWwindow;
struct ImDrawData;

// The world drawing of one frame: `prepare` runs the per-frame update before recording, `record` records the
// world picture into the frame's command buffer and returns the image that holds it. It may draw the picture
// straight into the window's image, offered as the target (null when the presenter needs a copy), which saves
// the presenter's copy pass.
using SceneRecorder = std::function<VulkanImage&(VkCommandBuffer, TextureTarget const& windowTarget)>;
struct ScheduledScene
{
    std::function<void()> prepare;
    SceneRecorder record;
};

// Puts the program window's frames on the screen: the scheduled world picture as a full-screen triangle and
// the user interface on top, one frame in flight. Captures the world picture of a chosen frame, and runs the
// scheduled work offscreen while the window cannot present. Stays empty in the command-line programs.
// Main thread only.
class VulkanPresenter
{
public:
    static VulkanPresenter& get();

    VulkanPresenter(VulkanPresenter const&) = delete;
    VulkanPresenter& operator=(VulkanPresenter const&) = delete;

    // After VulkanContext::init with the same window.
    void init(GLFWwindow* window);
    void shutdown();

    void beginFrame();
    void scheduleSceneRendering(std::function<void()> prepare, SceneRecorder record);
    void clearSimulationDrawing(FloatColorRGB const& color);
    void presentFrame(ImDrawData* drawData);

    // Captures the world picture of the (numFramesToSkip + 1)-th following frame that records the world.
    void requestFrameCapture(int numFramesToSkip);
    std::optional<PictureData> fetchCapturedFrame();

    bool isFrameOpen() const { return _frameOpen; }
    bool isInitialized() const { return _window != nullptr; }
    VkFormat getSurfaceFormat() const { return _surfaceFormat.format; }
    VkExtent2D getExtent() const { return _extent; }
    ImGuiVulkanBackend& getUserInterfaceBackend() { return _userInterfaceBackend; }

private:
    VulkanPresenter() = default;

    void createSwapchain();
    void destroySwapchainImages();
    void submitOffscreen();
    VulkanImage* recordScheduledScene(bool& captured, TextureTarget const& windowTarget);
    void copySceneToReadback(VulkanImage& image);
    PictureData readbackToPicture() const;
    void submit(VkSemaphore waitSemaphore, VkSemaphore signalSemaphore);
    void presentPendingImage();

    GLFWwindow* _window = nullptr;
    VkSwapchainKHR _swapchain = VK_NULL_HANDLE;
    VkSurfaceFormatKHR _surfaceFormat = {VK_FORMAT_UNDEFINED, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    VkExtent2D _extent = {0, 0};
    uint32_t _minImageCount = 2;
    std::vector<VkImage> _images;
    std::vector<VkImageView> _imageViews;
    std::vector<VkSemaphore> _renderFinishedSemaphores;
    bool _swapchainOutdated = false;
    std::optional<uint32_t> _pendingPresentImage;  // drawn, shown at the start of the next frame
    VkCommandPool _commandPool = VK_NULL_HANDLE;
    VkCommandBuffer _commandBuffer = VK_NULL_HANDLE;
    VkSemaphore _imageAvailableSemaphore = VK_NULL_HANDLE;
    VkFence _fence = VK_NULL_HANDLE;
    bool _frameOpen = false;
    bool _fencePending = false;
    Shader _sceneShader;
    FloatColorRGB _clearColor;
    std::optional<ScheduledScene> _scheduledScene;
    std::optional<int> _captureCountdown;
    VulkanBuffer _readbackBuffer;
    IntVector2D _captureSize;
    VkFormat _captureFormat = VK_FORMAT_UNDEFINED;
    std::optional<PictureData> _capturedFrame;

    ImGuiVulkanBackend _userInterfaceBackend;
    ImGuiDrawBuffers _userInterfaceBuffers;
};
