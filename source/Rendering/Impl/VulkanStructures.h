#pragma once

#include <volk.h>

// A zeroed Vulkan description with its structure type and chain pointer set.
template <typename T>
T makeVk(VkStructureType type, void* next = nullptr)
{
    T result{};
    result.sType = type;
    result.pNext = next;
    return result;
}
