/*
 * Derives swapchain parameters from what the surface reports. The functions keep no state and do
 * not call each other, so each can be used alone and in any order.
 */
#include "SwapchainChoices.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

VkSurfaceFormatKHR chooseSurfaceFormat(std::vector<VkSurfaceFormatKHR> const& formats)
{
    if (formats.empty()) {
        throw std::runtime_error("The window surface does not support any format.");
    }
    for (auto const& format : formats) {
        auto isEightBitColor = format.format == VK_FORMAT_B8G8R8A8_UNORM || format.format == VK_FORMAT_R8G8B8A8_UNORM;
        if (isEightBitColor && format.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) {
            return format;
        }
    }
    return formats.front();
}

VkExtent2D chooseSwapchainExtent(VkSurfaceCapabilitiesKHR const& capabilities, IntVector2D const& framebufferSize)
{
    // Vulkan marks a surface whose size follows the swapchain with a width of 0xFFFFFFFF.
    if (capabilities.currentExtent.width != std::numeric_limits<uint32_t>::max()) {
        return capabilities.currentExtent;
    }
    // Negative sides become 0 before the cast; otherwise -1 would turn into 4294967295 and be
    // clamped to the maximum.
    auto clampSide = [](int side, uint32_t minSide, uint32_t maxSide) { return std::clamp(static_cast<uint32_t>(std::max(side, 0)), minSide, maxSide); };
    return {
        clampSide(framebufferSize.x, capabilities.minImageExtent.width, capabilities.maxImageExtent.width),
        clampSide(framebufferSize.y, capabilities.minImageExtent.height, capabilities.maxImageExtent.height)};
}

uint32_t chooseSwapchainImageCount(VkSurfaceCapabilitiesKHR const& capabilities)
{
    auto count = capabilities.minImageCount + 1;
    // A minimum of 2 gives 3 images without a maximum, but 2 when the maximum is 2 as well.
    if (capabilities.maxImageCount != 0) {
        count = std::min(count, capabilities.maxImageCount);
    }
    return count;
}

VkCompositeAlphaFlagBitsKHR chooseCompositeAlpha(VkSurfaceCapabilitiesKHR const& capabilities)
{
    // The order is the preference: opaque wins whenever it is supported, whatever other bits are
    // set.
    for (auto mode :
         {VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR,
          VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
          VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR,
          VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR}) {
        if (capabilities.supportedCompositeAlpha & mode) {
            return mode;
        }
    }
    return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
}
