#pragma once

#include <optional>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/Vector2D.h"

// The display settings as the window controller takes them at start, each bounded to what the display
// settings dialog offers and the screen holds, so that a damaged or hand-edited file can neither crash the
// start (a font atlas for a scale of 1000, a window of -5 pixels) nor stick. Every change is logged. The
// ranges of the frame rate and the content scale are the window controller's.
struct StoredDisplaySettings
{
    static constexpr int MinWindowExtent = 100;
    static constexpr char const* WindowedMode = "window";
    static constexpr char const* DesktopMode = "desktop";

    std::string mode;
    IntVector2D windowSize;
    int fps = 40;
    // Read: the factor in force at the end of the last run; written: the factor in force in this run.
    std::optional<float> lastContentScaleFactor;
    bool autoContentScaleFactor = true;
    float userDefinedContentScaleFactor = 0.0f;  // 0: none chosen yet

    // The defaults are the values of a first start; the desktop mode bounds the window, and a full-screen
    // mode is taken only when it is among the modes the monitor offers.
    static StoredDisplaySettings read(StoredDisplaySettings const& defaults, GLFWvidmode const& desktopMode, std::vector<GLFWvidmode> const& offeredModes);

    void write() const;

    // "window", "desktop" or a full-screen mode that the monitor offers; anything else, with a log line, the
    // desktop mode.
    static std::string toUsableMode(std::string const& storedText, std::vector<GLFWvidmode> const& offeredModes);
};
