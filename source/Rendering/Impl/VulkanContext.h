#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Rendering/Interface/VulkanResources.h"

struct GLFWwindow;
struct ExternalMemoryHandle;

using GpuIdentifier = std::array<uint8_t, 16>;

// Throws std::runtime_error "Vulkan error <result> in <call>." for every result but VK_SUCCESS.
void checkVkResult(VkResult result, char const* callName);

// Throws std::runtime_error in words for every result of vkEnumeratePhysicalDevices but VK_SUCCESS: a lack of
// memory as such, a driver that could not be loaded, and any other result with its number.
void checkDeviceListResult(VkResult result);

VKAPI_ATTR VkBool32 VKAPI_CALL debugUtilsCallback(
    VkDebugUtilsMessageSeverityFlagBitsEXT severity,
    VkDebugUtilsMessageTypeFlagsEXT types,
    VkDebugUtilsMessengerCallbackDataEXT const* callbackData,
    void* userData);

// The one Vulkan connection of the process: instance, device, queue, command pool, fence and shared sampler,
// plus one-time submission, frame-delayed destruction and per-frame descriptor sets. Main thread only.
// Work submitted is waited for up to a deadline: where the device has not finished it by then, the context is
// stalled, and every later use is refused in words until the work turns out to have finished after all; the
// shutdown of a stalled context leaves its objects to the end of the process instead of waiting.
class VulkanContext
{
public:
    static std::chrono::seconds constexpr WorkTimeout{30};

    static VulkanContext& get();

    VulkanContext(VulkanContext const&) = delete;
    VulkanContext& operator=(VulkanContext const&) = delete;

    // Throws in words where the device cannot be made, leaving nothing behind, so that a later call may succeed.
    void init(GLFWwindow* window, std::optional<GpuIdentifier> const& gpuIdentifier);
    void shutdown();

    bool isInitialized() const { return _initialized; }
    VkInstance getInstance() const { return _instance; }
    VkSurfaceKHR getSurface() const { return _surface; }
    VkPhysicalDevice getPhysicalDevice() const { return _physicalDevice; }
    VkDevice getDevice() const { return _device; }
    uint32_t getQueueFamilyIndex() const { return _queueFamilyIndex; }
    VkQueue getQueue() const { return _queue; }
    VkSampler getSampler() const { return _sampler; }
    VkPhysicalDeviceProperties const& getDeviceProperties() const { return _deviceProperties; }
    bool isInteropSupported() const { return _interopSupported; }
    bool isRayTracingSupported() const { return _rayTracingSupported; }
    uint64_t getScratchAlignment() const { return _scratchAlignment; }
    // Throws in words where the context is stalled.
    void waitIdle();
    // Waits for the fence up to the deadline; throws in words where the device was lost or did not finish in
    // time, which stalls the context.
    void waitForFence(VkFence fence);
    // Looks again whether the work that stalled the context has finished meanwhile.
    bool isStalled();

    // Buffers and images.
    VulkanBuffer createBuffer(uint64_t size, VkBufferUsageFlags usage, BufferMemory memory);
    void destroyBuffer(VulkanBuffer& buffer);
    ExternalMemoryHandle getExternalMemory(VulkanBuffer const& buffer) const;
    VkDeviceAddress getBufferDeviceAddress(VulkanBuffer const& buffer) const;
    VulkanImage createImage(IntVector2D const& size, VkFormat format, VkImageUsageFlags usage, int mipLevels);
    void destroyImage(VulkanImage& image);
    VulkanImage createSampledImage(uint8_t const* rgbaPixels, IntVector2D const& size);
    VulkanImage const& getDummyImage();
    void destroyBufferLater(VulkanBuffer& buffer);
    void destroyImageLater(VulkanImage& image);

    // Submission, deferred destruction, frames and descriptor sets.
    void submitAndWait(std::function<void(VkCommandBuffer)> const& record);
    void destroyLater(std::function<void()> destroyFunction);
    void collectGarbage(uint64_t completedFrameNumber);
    void finishOffscreenFrame();
    void collectAllGarbage();
    uint64_t getFrameNumber() const { return _frameNumber; }
    void endFrame() { ++_frameNumber; }
    VkDescriptorSet allocateDescriptorSet(VkDescriptorSetLayout layout);
    size_t getNumDescriptorPools() const { return _descriptorPools.size(); }
    size_t getNumDeferredDestroys() const { return _deferredDestroys.size(); }

private:
    VulkanContext() = default;

    struct DeferredDestroy
    {
        uint64_t frameNumber = 0;
        std::function<void()> destroy;
    };

    void createObjects(GLFWwindow* window, std::optional<GpuIdentifier> const& gpuIdentifier);
    void logStartReport();
    void createInstance(std::vector<char const*> extensions);
    void pickPhysicalDevice(std::optional<GpuIdentifier> const& gpuIdentifier);
    void createDevice();
    void destroyObjects();
    void forgetObjects();
    void throwIfStalled();
    void runDeferredDestroys(std::optional<uint64_t> frameNumber);
    void createDescriptorPool();
    void resetDescriptorPools();
    uint32_t findMemoryType(uint32_t allowedTypes, BufferMemory memory) const;

    bool _initialized = false;
    VkInstance _instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT _debugMessenger = VK_NULL_HANDLE;
    VkSurfaceKHR _surface = VK_NULL_HANDLE;
    VkPhysicalDevice _physicalDevice = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties _deviceProperties = {};
    VkPhysicalDeviceMemoryProperties _memoryProperties = {};
    bool _interopSupported = false;
    bool _largePointsSupported = false;
    bool _rayTracingSupported = false;
    uint64_t _scratchAlignment = 256;
    VkDevice _device = VK_NULL_HANDLE;
    uint32_t _queueFamilyIndex = 0;
    VkQueue _queue = VK_NULL_HANDLE;
    VkCommandPool _commandPool = VK_NULL_HANDLE;
    VkFence _fence = VK_NULL_HANDLE;
    VkSampler _sampler = VK_NULL_HANDLE;
    std::optional<VulkanImage> _dummyImage;
    std::vector<VkDescriptorPool> _descriptorPools;
    uint64_t _currentPoolIndex = 0;
    uint64_t _frameNumber = 0;
    std::vector<DeferredDestroy> _deferredDestroys;
    // What the start found out, logged once it has ended here: its trial in a copy of the process logs nothing.
    std::vector<std::string> _startReport;
    // The fence of the work that the device did not finish in time, and the command buffer it still uses.
    VkFence _stalledFence = VK_NULL_HANDLE;
    VkCommandBuffer _stalledCommandBuffer = VK_NULL_HANDLE;
};
