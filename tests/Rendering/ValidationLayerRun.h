#pragma once

#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/UiTextureRegistry.h"
#include "Rendering/Interface/TextureService.h"

// Starts the context under the validation layer; returns why that cannot happen in this process, so the test skips.
inline std::optional<std::string> startContextUnderValidationLayer()
{
    if (VulkanContext::get().isInitialized()) {
        return "the context was started without the validation layer in this process";
    }
    GlobalSettings::get().setDebugMode(true);
    initLavapipeContext();
    if (LoggingService::get()->getMessagesAsText().find("Vulkan validation layer enabled") == std::string::npos) {
        return "validation layer not installed";
    }
    return std::nullopt;
}

// Expects that the layer said nothing, then runs the program's whole teardown, so that no process-wide service keeps
// handles of this device.
inline void expectNoValidationMessageAndShutDown()
{
    auto& context = VulkanContext::get();
    context.collectAllGarbage();
    auto messages = LoggingService::get()->getMessagesAsText();
    EXPECT_THAT(messages, testing::Not(testing::HasSubstr("Vulkan: "))) << messages;
    TextureService::get().shutdown();
    UiTextureRegistry::get().shutdown();
    context.shutdown();
    GlobalSettings::get().setDebugMode(false);
}
