#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Base/PictureData.h"
#include "DrawnText.h"

// Real frames of the interface under Xvfb on lavapipe, through the real window controller, presenter and
// renderer backend. Input is set through Dear ImGui's IO after the platform backend has read GLFW, so tests
// never depend on the X server's pointer or keyboard. Run the test executable on an X server of its own
// (scripts/lib/run-on-own-xvfb.sh).
//
// A test sets the content drawn in every frame (setContent), or runs its own frame function (setFrameFunction,
// e.g. the main loop controller's frame), drives input, runs frames and looks at what the last frame drew.
class GuiTest : public testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Drawn between Dear ImGui's NewFrame and Render by runFrame.
    void setContent(std::function<void()> const& content) { _content = content; }
    // Long work that a window starts runs at the start of the next frame to its end; a test that watches it run
    // has it run as in the main loop instead, and keeps its content from touching the facade meanwhile.
    void watchLongWork() { _longWorkWatched = true; }
    void runFrame();
    void runFrames(int count);

    // Replaces the whole frame (begin, content, render, present). It must call applyInjectedInput between
    // the platform backend's new frame and ImGui::NewFrame, and captureDrawnText after ImGui::Render.
    void setFrameFunction(std::function<void()> const& frame) { _frameFunction = frame; }
    void applyInjectedInput();
    void captureDrawnText();

    // Input takes effect in the next frame and stays until changed.
    void releaseAllInput();
    void moveMouse(ImVec2 const& position);
    void setMouseButton(int button, bool down);
    void setModifiers(bool ctrl, bool alt = false, bool shift = false);
    void setKey(int glfwKey, bool down);
    void addWheel(float amount);
    // Dear ImGui sees a screen of this size instead of the window's, as after the window was resized; the window's own
    // again after nullopt or at the end of the test.
    void overrideDisplaySize(std::optional<ImVec2> const& size) { _displaySizeOverride = size; }
    // Frames: move there, press, release.
    void clickAt(ImVec2 const& position);
    // Clicks the centre of the text as the last frame drew it; fails the test when it is not shown.
    void clickText(std::string const& text);
    // As a person does: the close button in the title bar of each modal dialog shown, until none is left.
    void closeOpenDialogs();
    void hoverText(std::string const& text);
    // Frames: key down with the modifiers, key up, modifiers released.
    void pressKey(int glfwKey, bool ctrl = false, bool alt = false, bool shift = false);
    // Frame: the characters arrive as typed text.
    void typeCharacters(std::string const& text);
    // Frames: clicks into the field, selects its text and types the text over it, not yet entered.
    void typeOver(ImVec2 const& fieldPosition, std::string const& text);

    // What the last frame drew.
    DrawnText const& drawnText() const { return _drawnText; }
    std::optional<ImVec2> findTextCenter(std::string const& text) const;
    // Position and size of a Dear ImGui window by its name.
    struct WindowRect
    {
        ImVec2 pos;
        ImVec2 size;
    };
    static std::optional<WindowRect> findWindow(std::string const& name);

    // The presented window contents as the X server shows them (RGB rows).
    PictureData readWindow();
    // The server receives presented images asynchronously: runs frames until the window shows what the
    // condition wants, or ten seconds passed; returns the last picture read.
    PictureData runFramesUntilWindowShows(std::function<bool(PictureData const&)> const& condition);
    static std::array<int, 3> pixelAt(PictureData const& picture, int x, int y);

    static std::filesystem::path const& settingsFolder();
    // Stores a window's geometry in its normal state as a person leaves it, so that the window's init uses it
    // instead of where a first start places the window.
    static void storeWindowPlacement(std::string const& settingsNode, ImVec2 const& pos, ImVec2 const& size);
    static constexpr int WindowWidth = 1024;
    static constexpr int WindowHeight = 640;

private:
    struct InjectedInput
    {
        ImVec2 mousePos = {-FLT_MAX, -FLT_MAX};
        std::array<bool, 3> mouseDown = {};
        std::set<int> keysDown;
        bool ctrl = false;
        bool alt = false;
        bool shift = false;
        float wheel = 0;
        std::string characters;
    };

    void runOwnFrame();

    std::function<void()> _content;
    bool _longWorkWatched = false;
    std::function<void()> _frameFunction;
    InjectedInput _input;
    std::optional<ImVec2> _displaySizeOverride;
    DrawnText _drawnText;
};
