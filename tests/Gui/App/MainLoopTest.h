#pragma once

#include <filesystem>
#include <functional>

#include "GuiTestHarness.h"

// Runs the real main loop controller with its registered entities on the harness's window: each frame is
// MainLoopController::process, with the harness's input set after the platform backend's new frame. The
// working folder is a private one with a "resources" folder; the server client points at a closed local
// port. The controller is a process-wide singleton, so each test executable drives one program run.
class MainLoopTest : public GuiTest
{
protected:
    // prepareWorkingFolder may put files into the working folder before the program starts.
    static void setUpProgram(std::function<void(std::filesystem::path const&)> const& prepareWorkingFolder = {});
    static void tearDownProgram();
    void SetUp() override;
    void TearDown() override;

    // Runs frames until the condition holds; false after the time-out.
    bool runFramesUntil(std::function<bool()> const& condition, double timeoutSeconds = 30);

    // Until the program operates, with no dialog open; the world paused.
    void runUntilOperatingAndPaused();
    // A block of connected solids in the world, at zoom 1 below the middle of the view, where a box or dialog in the
    // middle does not cover it.
    static void placeBlockBelowMiddle();
    // Whether the window shows that block in colour (each pixel's red + green + blue above the given sum) on the
    // view's dark background.
    static bool showsBlockBelowMiddle(PictureData const& window, int colourSum);

    static std::filesystem::path const& workingFolder();

public:
    static std::filesystem::path const& workingFolderForTests() { return workingFolder(); }
};
