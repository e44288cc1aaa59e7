/*
 * Builds and tears down the process's single Vulkan connection. The start runs in a fixed order:
 * load the loader through volk, create the instance, create the window surface if there is a
 * window, choose a physical device, create the logical device with its queue, command pool and
 * fence, and create the sampler. Each step stores its handles in members that the next one reads,
 * and a step that fails throws, upon which init destroys whatever was made so far. Findings are
 * gathered as text during the start and logged when it ends, whether or not it succeeded. Shutdown
 * takes the objects apart in reverse, unless the device is stalled; then the handles are merely
 * forgotten.
 */
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Rendering/Impl/RendererStartTrial.h"
#include "Rendering/Impl/RendererThreadBudget.h"

namespace
{
    constexpr char const* ValidationLayerName = "VK_LAYER_KHRONOS_validation";
    // Used twice and so kept in one place: isRayTracingCapable demands all three names, and
    // createDevice enables exactly these. A name added here becomes a requirement for ray tracing
    // as well as an enabled extension.
    constexpr std::array<char const*, 3> RayTracingExtensions = {"VK_KHR_acceleration_structure", "VK_KHR_ray_query", "VK_KHR_deferred_host_operations"};
    constexpr char const* NotSupportedMessage = "Vulkan is not supported on this system. Please update your graphics driver.";
    constexpr char const* NoDeviceMessage = "No graphics device with Vulkan 1.3 and geometry shader support found. Please update your graphics driver.";

    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    // Compares the characters, since the names come from different arrays and their pointers would
    // never be equal.
    bool hasExtension(std::vector<VkExtensionProperties> const& extensions, char const* name)
    {
        return std::any_of(extensions.begin(), extensions.end(), [&](auto const& e) { return std::strcmp(e.extensionName, name) == 0; });
    }

    // The engine's GPU runtime computes on the CPU here and writes host memory, which a CPU Vulkan device
    // (lavapipe) reads directly; such a device counts as the engine's device.
    bool isEngineDevice(VkPhysicalDevice device, VkPhysicalDeviceProperties const& properties, std::optional<GpuIdentifier> const& gpuIdentifier)
    {
        // Without an identifier no device counts as the engine's, not even a CPU one, so interop
        // stays off and the choice rests on the device type alone.
        if (!gpuIdentifier) {
            return false;
        }
        // The UUID is not part of the plain properties; it is only delivered through a structure
        // chained to VkPhysicalDeviceProperties2. VK_UUID_SIZE is 16, the same length as
        // GpuIdentifier, so the comparison covers the whole identifier.
        auto idProperties = makeVk<VkPhysicalDeviceIDProperties>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ID_PROPERTIES);
        auto properties2 = makeVk<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &idProperties);
        vkGetPhysicalDeviceProperties2(device, &properties2);
        if (std::memcmp(idProperties.deviceUUID, gpuIdentifier->data(), VK_UUID_SIZE) == 0) {
            return true;
        }
        return properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
    }

    // Says whether ray queries can be used from compute shaders. It needs the extensions, the
    // features and the subgroup abilities together; one missing item turns ray tracing off without
    // making the device unsuitable for the rest of the rendering.
    bool isRayTracingCapable(VkPhysicalDevice device, std::vector<VkExtensionProperties> const& extensions)
    {
        // The extensions are checked first because the feature structures queried below belong to
        // them.
        for (auto const& name : RayTracingExtensions) {
            if (!hasExtension(extensions, name)) {
                return false;
            }
        }
        // Each structure is chained to the one built before it, so a single call starting at the
        // outermost one fills them all. The structures are linked by address and must stay alive
        // until the call returns.
        auto rayQuery = makeVk<VkPhysicalDeviceRayQueryFeaturesKHR>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR);
        auto accelerationStructure = makeVk<VkPhysicalDeviceAccelerationStructureFeaturesKHR>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR, &rayQuery);
        auto vulkan12 = makeVk<VkPhysicalDeviceVulkan12Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &accelerationStructure);
        auto features = makeVk<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &vulkan12);
        vkGetPhysicalDeviceFeatures2(device, &features);

        auto subgroup = makeVk<VkPhysicalDeviceSubgroupProperties>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_PROPERTIES);
        auto properties = makeVk<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &subgroup);
        vkGetPhysicalDeviceProperties2(device, &properties);

        // Clustered subgroup operations must be available in the compute stage with at least 16
        // invocations per subgroup: a device reporting a size of 8 is turned down, one reporting
        // 32 passes.
        return vulkan12.bufferDeviceAddress && accelerationStructure.accelerationStructure && rayQuery.rayQuery
            && (subgroup.supportedOperations & VK_SUBGROUP_FEATURE_CLUSTERED_BIT) && (subgroup.supportedStages & VK_SHADER_STAGE_COMPUTE_BIT)
            && subgroup.subgroupSize >= 16;
    }
}

// Separate from checkVkResult because listing the devices is where a broken driver installation
// shows up, so the usual causes are put in words that a user can act on. VK_INCOMPLETE would throw
// here too, which is why pickPhysicalDevice sorts it out beforehand.
void checkDeviceListResult(VkResult result)
{
    if (result == VK_SUCCESS) {
        return;
    }
    std::string const prefix = "The graphics devices could not be listed: ";
    if (result == VK_ERROR_OUT_OF_HOST_MEMORY || result == VK_ERROR_OUT_OF_DEVICE_MEMORY) {
        throw std::runtime_error(prefix + "there was not enough memory for it.");
    }
    // The loader says so where no driver could be loaded, which a lack of memory for its libraries causes too.
    if (result == VK_ERROR_INITIALIZATION_FAILED) {
        throw std::runtime_error(prefix + "no graphics driver could be loaded or started; it may lack memory, or the driver may need an update.");
    }
    throw std::runtime_error(prefix + "Vulkan error " + std::to_string(static_cast<int>(result)) + " in vkEnumeratePhysicalDevices.");
}

// Positive status codes throw as well, not only errors, so calls that may rightly return something
// like VK_TIMEOUT or VK_INCOMPLETE need their own check first. A lost device in a submission reads
// "Vulkan error -4 in vkQueueSubmit."
void checkVkResult(VkResult result, char const* callName)
{
    if (result != VK_SUCCESS) {
        throw std::runtime_error("Vulkan error " + std::to_string(static_cast<int>(result)) + " in " + callName + ".");
    }
}

// Receives the messages of the validation layer. Errors are logged as important, and the warnings
// that createInstance also subscribes to as unimportant. Returning VK_FALSE lets the Vulkan call
// that triggered the message carry on; VK_TRUE would abort it.
VKAPI_ATTR VkBool32 VKAPI_CALL debugUtilsCallback(
    VkDebugUtilsMessageSeverityFlagBitsEXT severity,
    VkDebugUtilsMessageTypeFlagsEXT,
    VkDebugUtilsMessengerCallbackDataEXT const* callbackData,
    void*)
{
    auto priority = (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) ? LogPriority::Important : LogPriority::Unimportant;
    LoggingService::get()->log(priority, std::string("Vulkan: ") + callbackData->pMessage);
    return VK_FALSE;
}

// Creates the context on first use, under a lock. The object is never deleted, so no destructor
// releases the Vulkan objects at process exit; that is left to shutdown. The lock covers only the
// lookup, not what the caller then does with the context.
VulkanContext& VulkanContext::get()
{
    static std::mutex mutex;
    static VulkanContext* instance = nullptr;
    std::lock_guard lock(mutex);
    if (!instance) {
        instance = new VulkanContext();
    }
    return *instance;
}

// Starts the context for a window, or for offscreen work if the window is null. The initialized
// flag is set last, so a start that throws leaves it false, and waitIdle, destroyLater and
// shutdown then do nothing.
void VulkanContext::init(GLFWwindow* window, std::optional<GpuIdentifier> const& gpuIdentifier)
{
    RendererThreadBudget::fit();
    // Nothing may call Vulkan before this: volk fetches the loader's entry points here, and until
    // then the function pointers are null.
    if (volkInitialize() != VK_SUCCESS) {
        throw std::runtime_error(NotSupportedMessage);
    }
    // A copy of the process would share the window's connection: only a start without one is tried there.
    if (!window) {
        RendererStartTrial::run([&] { createObjects(nullptr, gpuIdentifier); });
    }
    // A failed start logs its report too, so that the log names the devices that were turned down,
    // and then removes the partial objects before the exception goes on to the caller.
    try {
        createObjects(window, gpuIdentifier);
    } catch (...) {
        logStartReport();
        destroyObjects();
        throw;
    }
    logStartReport();
    _initialized = true;
}

void VulkanContext::logStartReport()
{
    for (auto const& line : _startReport) {
        logImportant(line);
    }
    // Emptied so that a later init does not repeat the lines of this one.
    _startReport.clear();
}

// Does the actual creation and cleans up nothing itself. Handles go straight into the members, so
// after an exception they show how far it came, which is what destroyObjects relies on. The
// surface has to exist before the device is picked, because the choice depends on which queue
// family can present to it.
void VulkanContext::createObjects(GLFWwindow* window, std::optional<GpuIdentifier> const& gpuIdentifier)
{
    if (window) {
        if (!glfwVulkanSupported()) {
            throw std::runtime_error(NotSupportedMessage);
        }
        uint32_t count = 0;
        auto names = glfwGetRequiredInstanceExtensions(&count);
        if (!names || count == 0) {
            throw std::runtime_error("The Vulkan surface extensions are not available.");
        }
        // GLFW owns the array and its strings, so only the pointers are copied and nothing is
        // freed here.
        createInstance(std::vector<char const*>(names, names + count));
        checkVkResult(glfwCreateWindowSurface(_instance, window, nullptr, &_surface), "glfwCreateWindowSurface");
    } else {
        createInstance({});
    }
    pickPhysicalDevice(gpuIdentifier);
    createDevice();

    auto samplerInfo = makeVk<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    samplerInfo.magFilter = VK_FILTER_LINEAR;
    samplerInfo.minFilter = VK_FILTER_LINEAR;
    samplerInfo.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    // Clamping keeps linear filtering at an image's border from blending in texels of the opposite
    // edge.
    samplerInfo.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    samplerInfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    checkVkResult(vkCreateSampler(_device, &samplerInfo, nullptr, &_sampler), "vkCreateSampler");
}

// Takes the extensions by value because debug mode adds one of its own to those that the window
// needs.
void VulkanContext::createInstance(std::vector<char const*> extensions)
{
    std::vector<char const*> layers;
    // The layer is optional even in debug mode. Requesting a layer that is not installed would
    // make vkCreateInstance fail, so it is looked up first and skipped if absent.
    if (GlobalSettings::get().isDebugMode()) {
        uint32_t count = 0;
        vkEnumerateInstanceLayerProperties(&count, nullptr);
        std::vector<VkLayerProperties> available(count);
        vkEnumerateInstanceLayerProperties(&count, available.data());
        if (std::any_of(available.begin(), available.end(), [](auto const& l) { return std::strcmp(l.layerName, ValidationLayerName) == 0; })) {
            layers.emplace_back(ValidationLayerName);
            extensions.emplace_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
            _startReport.emplace_back("Vulkan validation layer enabled");
        }
    }

    auto applicationInfo = makeVk<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    applicationInfo.pApplicationName = "kivo";
    applicationInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    applicationInfo.pEngineName = "kivo";
    applicationInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    // Device functions up to this version may be used, which covers synchronization2 and dynamic
    // rendering as core features without their extensions.
    applicationInfo.apiVersion = VK_API_VERSION_1_3;

    auto createInfo = makeVk<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    createInfo.pApplicationInfo = &applicationInfo;
    createInfo.enabledLayerCount = static_cast<uint32_t>(layers.size());
    createInfo.ppEnabledLayerNames = layers.data();
    createInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    createInfo.ppEnabledExtensionNames = extensions.data();
    auto result = vkCreateInstance(&createInfo, nullptr, &_instance);
    // A loader or driver that only knows Vulkan 1.0 rejects the higher version with this result,
    // so it gets a message of its own in place of a bare number.
    if (result == VK_ERROR_INCOMPATIBLE_DRIVER) {
        throw std::runtime_error("Vulkan 1.3 is not supported by the graphics driver. Please update your graphics driver.");
    }
    checkVkResult(result, "vkCreateInstance");
    // Loads the instance-level functions. Enumerating devices, creating the messenger and
    // destroying the instance depend on it, so it must follow directly after the creation.
    volkLoadInstance(_instance);

    // The layer list is filled only together with the debug utils extension, so a non-empty list
    // also means that the messenger functions were loaded. Failing to create the messenger costs
    // only the messages and does not stop the start.
    if (!layers.empty()) {
        auto messengerInfo = makeVk<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
        messengerInfo.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
        messengerInfo.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT
            | VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
        messengerInfo.pfnUserCallback = debugUtilsCallback;
        if (vkCreateDebugUtilsMessengerEXT(_instance, &messengerInfo, nullptr, &_debugMessenger) != VK_SUCCESS) {
            _debugMessenger = VK_NULL_HANDLE;
        }
    }
}

// Chooses the device with the highest score among the suitable ones, then reads its limits and
// abilities into the members. The later steps depend on these: createDevice on the queue family
// and the feature flags, findMemoryType on the memory properties.
void VulkanContext::pickPhysicalDevice(std::optional<GpuIdentifier> const& gpuIdentifier)
{
    uint32_t count = 0;
    checkDeviceListResult(vkEnumeratePhysicalDevices(_instance, &count, nullptr));
    std::vector<VkPhysicalDevice> devices(count);
    auto const listed = vkEnumeratePhysicalDevices(_instance, &count, devices.data());
    // Devices that came after the count are left out.
    if (listed != VK_INCOMPLETE) {
        checkDeviceListResult(listed);
    }
    // The second call writes back how many handles it filled in. If there are fewer than first
    // counted, the surplus null handles are cut off here. With no device at all the loop is
    // skipped and the score check below throws.
    devices.resize(count);

    int bestScore = -1;
    for (auto device : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(device, &properties);
        VkPhysicalDeviceFeatures features;
        vkGetPhysicalDeviceFeatures(device, &features);
        uint32_t numExtensions = 0;
        vkEnumerateDeviceExtensionProperties(device, nullptr, &numExtensions, nullptr);
        std::vector<VkExtensionProperties> extensions(numExtensions);
        vkEnumerateDeviceExtensionProperties(device, nullptr, &numExtensions, extensions.data());
        uint32_t numFamilies = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(device, &numFamilies, nullptr);
        std::vector<VkQueueFamilyProperties> families(numFamilies);
        vkGetPhysicalDeviceQueueFamilyProperties(device, &numFamilies, families.data());

        std::optional<uint32_t> family;
        for (uint32_t i = 0; i < numFamilies && !family; ++i) {
            if (!(families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT)) {
                continue;
            }
            // Without a surface the value stays true, so the first graphics family is taken. With
            // one, the family must also be able to present, because the context uses a single
            // queue for both drawing and presenting.
            VkBool32 canPresent = VK_TRUE;
            if (_surface) {
                vkGetPhysicalDeviceSurfaceSupportKHR(device, i, _surface, &canPresent);
            }
            if (canPresent) {
                family = i;
            }
        }
        // The swapchain extension is demanded only if there is a surface, so offscreen rendering
        // also works on devices that cannot present at all.
        auto suitable = properties.apiVersion >= VK_API_VERSION_1_3 && features.geometryShader && family
            && (!_surface || hasExtension(extensions, VK_KHR_SWAPCHAIN_EXTENSION_NAME));
        if (!suitable) {
            _startReport.emplace_back(std::string("Vulkan device ") + properties.deviceName + " is not suitable");
            continue;
        }
        // Being the engine's device outweighs the device type: an integrated engine device scores
        // 1000 and beats a foreign discrete card with 100, while a discrete engine device reaches
        // 1100. Any other suitable device scores 0, which still beats the starting value of -1. On
        // a tie the device listed first stays.
        int score = (isEngineDevice(device, properties, gpuIdentifier) ? 1000 : 0) + (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU ? 100 : 0);
        if (score > bestScore) {
            bestScore = score;
            _physicalDevice = device;
            _queueFamilyIndex = *family;
        }
    }
    if (bestScore < 0) {
        throw std::runtime_error(NoDeviceMessage);
    }

    // The loop kept only the handle and family of the winner, so its properties are read again
    // here for good.
    vkGetPhysicalDeviceProperties(_physicalDevice, &_deviceProperties);
    vkGetPhysicalDeviceMemoryProperties(_physicalDevice, &_memoryProperties);
    VkPhysicalDeviceFeatures features;
    vkGetPhysicalDeviceFeatures(_physicalDevice, &features);
    // Large points are optional. The flag is remembered because createDevice may only enable a
    // feature that the device reports.
    _largePointsSupported = features.largePoints == VK_TRUE;

    uint32_t numExtensions = 0;
    vkEnumerateDeviceExtensionProperties(_physicalDevice, nullptr, &numExtensions, nullptr);
    std::vector<VkExtensionProperties> extensions(numExtensions);
    vkEnumerateDeviceExtensionProperties(_physicalDevice, nullptr, &numExtensions, extensions.data());

    // Shared memory is host-visible and host-coherent memory imported by its address, which every device offers.
    auto engineDevice = isEngineDevice(_physicalDevice, _deviceProperties, gpuIdentifier);
    _interopSupported = engineDevice;

    _rayTracingSupported = isRayTracingCapable(_physicalDevice, extensions);
    if (_rayTracingSupported) {
        auto accelerationProperties = makeVk<VkPhysicalDeviceAccelerationStructurePropertiesKHR>(
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_PROPERTIES_KHR);
        auto properties = makeVk<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &accelerationProperties);
        vkGetPhysicalDeviceProperties2(_physicalDevice, &properties);
        // Keeps the alignment at 1 or more, so that rounding up or dividing by it works even if a
        // driver reports 0. Without ray tracing the member keeps its earlier value.
        _scratchAlignment = std::max<uint64_t>(1, accelerationProperties.minAccelerationStructureScratchOffsetAlignment);
    }

    _startReport.emplace_back(std::string("Vulkan device ") + _deviceProperties.deviceName + " selected");
    if (!engineDevice) {
        _startReport.emplace_back("the Vulkan device differs from the engine's device, rendering data takes the detour over host memory");
    }
    _startReport.emplace_back(std::string("hardware ray tracing is ") + (_rayTracingSupported ? "available" : "not available"));
}

// Creates the logical device with one queue and enables just what pickPhysicalDevice found. It
// must run after it, as the extensions, features and queue family all come from members set there.
void VulkanContext::createDevice()
{
    std::vector<char const*> extensions;
    if (_surface) {
        extensions.emplace_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    }
    if (_rayTracingSupported) {
        extensions.insert(extensions.end(), RayTracingExtensions.begin(), RayTracingExtensions.end());
    }

    float priority = 1.0f;
    auto queueInfo = makeVk<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queueInfo.queueFamilyIndex = _queueFamilyIndex;
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;

    auto rayQuery = makeVk<VkPhysicalDeviceRayQueryFeaturesKHR>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR);
    rayQuery.rayQuery = VK_TRUE;
    auto accelerationStructure = makeVk<VkPhysicalDeviceAccelerationStructureFeaturesKHR>(
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR, &rayQuery);
    accelerationStructure.accelerationStructure = VK_TRUE;
    auto vulkan12 = makeVk<VkPhysicalDeviceVulkan12Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &accelerationStructure);
    vulkan12.bufferDeviceAddress = VK_TRUE;
    auto vulkan13 = makeVk<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    vulkan13.synchronization2 = VK_TRUE;
    vulkan13.dynamicRendering = VK_TRUE;
    // The ray tracing structures join the chain only if the device supports them, since enabling
    // an unsupported feature makes vkCreateDevice fail. Buffer device addresses hang on the same
    // chain and are therefore enabled only together with ray tracing.
    vulkan13.pNext = _rayTracingSupported ? &vulkan12 : nullptr;
    auto features = makeVk<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &vulkan13);
    features.features.geometryShader = VK_TRUE;
    features.features.largePoints = _largePointsSupported ? VK_TRUE : VK_FALSE;

    auto createInfo = makeVk<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &features);
    createInfo.queueCreateInfoCount = 1;
    createInfo.pQueueCreateInfos = &queueInfo;
    createInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    createInfo.ppEnabledExtensionNames = extensions.data();
    checkVkResult(vkCreateDevice(_physicalDevice, &createInfo, nullptr, &_device), "vkCreateDevice");
    // Loads the functions directly from this device, which bypasses the loader's dispatch. The
    // pointers are global, so from here on they fit this device only.
    volkLoadDevice(_device);
    vkGetDeviceQueue(_device, _queueFamilyIndex, 0, &_queue);

    auto poolInfo = makeVk<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // Command buffers from this pool are short-lived: submitAndWait allocates one, submits it once
    // and frees it.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT | VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = _queueFamilyIndex;
    checkVkResult(vkCreateCommandPool(_device, &poolInfo, nullptr, &_commandPool), "vkCreateCommandPool");
    // The fence starts unsignaled and is shared by all one-time submissions, which is why only one
    // of them can be under way at a time.
    auto fenceInfo = makeVk<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    checkVkResult(vkCreateFence(_device, &fenceInfo, nullptr, &_fence), "vkCreateFence");
}

// Does nothing if the context was not started or is already shut down, so it may be called twice.
void VulkanContext::shutdown()
{
    if (!_initialized) {
        return;
    }
    // The driver may still work on what stalled the context, with every object it was given: they are left to
    // the end of the process.
    if (isStalled()) {
        logImportant("the Vulkan objects are left to the end of the program: the device has not finished the work that it took too long for");
        forgetObjects();
        return;
    }
    // Nothing may be destroyed while the device still uses it. After the wait, the queued
    // destructions run whatever their frame, and pools and the dummy image follow while the device
    // still exists.
    vkDeviceWaitIdle(_device);
    runDeferredDestroys(std::nullopt);
    for (auto pool : _descriptorPools) {
        vkDestroyDescriptorPool(_device, pool, nullptr);
    }
    _descriptorPools.clear();
    _currentPoolIndex = 0;
    if (_dummyImage) {
        destroyImage(*_dummyImage);
        _dummyImage.reset();
    }
    destroyObjects();
}

// What init made, also of a start that failed halfway.
void VulkanContext::destroyObjects()
{
    // Children go before their parents: sampler, fence and command pool before the device, surface
    // and messenger before the instance. Each handle is tested because a failed start may have
    // stopped before making it.
    if (_device) {
        if (_sampler) {
            vkDestroySampler(_device, _sampler, nullptr);
        }
        if (_fence) {
            vkDestroyFence(_device, _fence, nullptr);
        }
        if (_commandPool) {
            vkDestroyCommandPool(_device, _commandPool, nullptr);
        }
        vkDestroyDevice(_device, nullptr);
    }
    if (_surface) {
        vkDestroySurfaceKHR(_instance, _surface, nullptr);
    }
    if (_debugMessenger) {
        vkDestroyDebugUtilsMessengerEXT(_instance, _debugMessenger, nullptr);
    }
    if (_instance) {
        vkDestroyInstance(_instance, nullptr);
    }
    forgetObjects();
}

// Resets the members without destroying anything, either because destroyObjects has just done so
// or because a stalled device may still use the objects. Queued destructions are dropped without
// being run.
void VulkanContext::forgetObjects()
{
    _deferredDestroys.clear();
    _descriptorPools.clear();
    _currentPoolIndex = 0;
    _dummyImage.reset();
    _sampler = VK_NULL_HANDLE;
    _fence = VK_NULL_HANDLE;
    _commandPool = VK_NULL_HANDLE;
    _queue = VK_NULL_HANDLE;
    _device = VK_NULL_HANDLE;
    _surface = VK_NULL_HANDLE;
    _debugMessenger = VK_NULL_HANDLE;
    _instance = VK_NULL_HANDLE;
    _physicalDevice = VK_NULL_HANDLE;
    _stalledFence = VK_NULL_HANDLE;
    _stalledCommandBuffer = VK_NULL_HANDLE;
    _initialized = false;
}

// All work is submitted with a fence that is waited for with a deadline, so the device is idle here at once
// unless it is stalled.
void VulkanContext::waitIdle()
{
    if (_initialized) {
        // Checked first because vkDeviceWaitIdle has no deadline and could block forever on
        // stalled work.
        throwIfStalled();
        vkDeviceWaitIdle(_device);
    }
}
