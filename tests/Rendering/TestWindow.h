/*
 * Prepares the process environment, starts GLFW and creates a window with the hints that the
 * rendering facade asks for. Failures are thrown as exceptions; on success the caller owns the
 * window and has to destroy it and terminate GLFW.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Rendering/Impl/RenderingFacadeImpl.h"

// Opens a fixed-size window on lavapipe under Xvfb, with a private runtime folder named after the title.
inline GLFWwindow* openTestWindow(std::string const& title, int width, int height)
{
    // Environment variables come first, so they are in place before GLFW and the Vulkan loader
    // start.
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    auto folderName = title;
    std::replace(folderName.begin(), folderName.end(), ' ', '-');
    auto runtimeFolder = std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtimeFolder);
    // Replaces the mode whatever the umask left: a runtime folder must be accessible to its owner
    // alone.
    std::filesystem::permissions(runtimeFolder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);

    if (!glfwInit()) {
        char const* description = nullptr;
        glfwGetError(&description);
        throw std::runtime_error(
            std::string("GLFW could not be initialised; the window tests need an X server (scripts/lib/run-on-own-xvfb.sh): ")
            + (description ? description : "no GLFW error"));
    }
    // Hints are global GLFW state, so a temporary facade can set them. They must follow glfwInit,
    // which resets them, and precede the window's creation.
    _RenderingFacadeImpl().setWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    auto window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window) {
        throw std::runtime_error("the test window could not be created");
    }
    return window;
}
