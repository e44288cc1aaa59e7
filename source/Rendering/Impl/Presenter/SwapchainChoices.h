#pragma once

#include <cstdint>
#include <vector>

#include <volk.h>

#include "Base/Vector2D.h"

// The presenter's choices for a new swapchain, kept apart from the Vulkan calls so that they can be checked
// against any surface description.

// The first 8-bit BGRA or RGBA format in the sRGB colour space, else the first listed one.
// Throws std::runtime_error when the surface lists no format.
VkSurfaceFormatKHR chooseSurfaceFormat(std::vector<VkSurfaceFormatKHR> const& formats);

// The surface's current extent; when the surface leaves it to the window, the framebuffer size clamped to the
// surface's limits.
VkExtent2D chooseSwapchainExtent(VkSurfaceCapabilitiesKHR const& capabilities, IntVector2D const& framebufferSize);

// One image more than the surface's minimum, so that acquiring never waits for the presentation engine,
// limited by the surface's maximum (0 means no maximum).
uint32_t chooseSwapchainImageCount(VkSurfaceCapabilitiesKHR const& capabilities);

VkCompositeAlphaFlagBitsKHR chooseCompositeAlpha(VkSurfaceCapabilitiesKHR const& capabilities);
