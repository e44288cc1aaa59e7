/*
 * Gives the rendering tests one shared Vulkan context, which the first call starts and later calls
 * return unchanged, whatever device they ask for.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Rendering/Impl/VulkanContext.h"

// Starts the process-wide context offscreen on Mesa's software driver, with a private runtime folder.
inline VulkanContext& initLavapipeContext(std::optional<GpuIdentifier> const& engineDevice = std::nullopt)
{
    auto& context = VulkanContext::get();
    if (!context.isInitialized()) {
        // The Vulkan loader reads this when an instance is created, so it has to be set before
        // init.
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
        auto runtimeFolder = std::filesystem::temp_directory_path() / ("kivo-rendering-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(runtimeFolder);
        std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        context.init(nullptr, engineDevice);
    }
    return context;
}
