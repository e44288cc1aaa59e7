/*
 * Runs real interface frames for tests: the suite sets up private folders, window, Dear ImGui and
 * renderer once, and its tests share them. Helpers such as clickAt only change the stored input
 * and then run frames; applyInjectedInput copies that input into Dear ImGui's IO between the
 * platform backend's new frame and ImGui::NewFrame. After ImGui::Render the drawn text is
 * captured, and the text lookups read this capture, so they describe the last frame run. Tear-down
 * of the suite releases things before what they depend on.
 */
#include "GuiTestHarness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Core/WindowController.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"
#include "Rendering/X11ScreenReader.h"

namespace
{
    // Lives across the tests of a suite, while gtest creates a new GuiTest object for each test.
    struct SuiteState
    {
        std::filesystem::path settingsFolder;
        std::filesystem::path dataFolder;
        std::unique_ptr<X11ScreenReader> screen;
    };
    SuiteState& suite()
    {
        static SuiteState instance;
        return instance;
    }

    // The process id keeps test processes running side by side apart, as in "kivo-gui-data-4711".
    // Leftovers of an earlier process with the same id are removed first. Access is limited to the
    // owner, which XDG_RUNTIME_DIR requires.
    std::filesystem::path createPrivateFolder(std::string const& name)
    {
        auto base = std::getenv("KIVO_TEST_TMP") ? std::filesystem::path(std::getenv("KIVO_TEST_TMP")) : std::filesystem::temp_directory_path();
        auto folder = base / (name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        return folder;
    }
}

std::filesystem::path const& GuiTest::settingsFolder()
{
    return suite().settingsFolder;
}

void GuiTest::SetUpTestSuite()
{
    // The Vulkan loader reads this when it looks for drivers, so it has to be set before the
    // renderer starts. The final 1 replaces a value already in the environment.
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    setenv("XDG_RUNTIME_DIR", createPrivateFolder("kivo-gui-runtime").c_str(), 1);
    suite().settingsFolder = createPrivateFolder("kivo-gui-settings");
    setenv("KIVO_SETTINGS_DIR", suite().settingsFolder.c_str(), 1);
    // The library and the autosave of the tests, never the user's own.
    suite().dataFolder = createPrivateFolder("kivo-gui-data");
    setenv("KIVO_DATA_DIR", suite().dataFolder.c_str(), 1);

    auto& settings = GlobalSettings::get();
    // Has to precede WindowController's init, and the size has to be the one readWindow reads from
    // the screen.
    settings.setString("settings.display.mode", "window");
    settings.setInt("settings.display.window width", WindowWidth);
    settings.setInt("settings.display.window height", WindowHeight);

    if (!glfwInit()) {
        char const* description = nullptr;
        glfwGetError(&description);
        throw std::runtime_error(
            std::string("GLFW could not be initialised; GUI tests need an X server (scripts/lib/run-on-own-xvfb.sh): ") + (description ? description : ""));
    }
    SimulationFacade::setInstance(std::make_shared<_SimulationFacadeImpl>());
    auto rendering = std::make_shared<_RenderingFacadeImpl>();
    RenderingFacade::setInstance(rendering);
    rendering->setWindowHints();
    // Window hints act only on windows created afterwards, hence before init. A fixed size keeps
    // the area read by readWindow valid.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    WindowController::get().init();
    auto window = WindowController::get().getWindow().window;

    ImGui::CreateContext();
    // Without an ini file Dear ImGui neither loads nor saves window positions, so no run
    // influences the next.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplGlfw_InitForVulkan(window, true);
    rendering->init(window);
    GuiStyleService::get().init();
    Viewport::get().init();
    WindowController::get().showWindow();
    suite().screen = std::make_unique<X11ScreenReader>();
}

void GuiTest::TearDownTestSuite()
{
    // The renderer goes while the window still exists, the GLFW backend before the ImGui context
    // it is stored in, and the window before GLFW ends. The facade instances are cleared last
    // because shutdown is still called through one.
    suite().screen.reset();
    RenderingFacade::get()->shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(WindowController::get().getWindow().window);
    glfwTerminate();
    RenderingFacade::setInstance(nullptr);
    SimulationFacade::setInstance(nullptr);
}

void GuiTest::SetUp()
{
    _input = {};
    _displaySizeOverride.reset();
    _content = {};
    _frameFunction = {};
    // Two frames without input, so that nothing of the last test is hovered or active.
    runFrames(2);
}

void GuiTest::TearDown()
{
    // Input, content and frame function are dropped first, so the two frames run empty through
    // runOwnFrame. Only then is remaining long work finished and the watch flag cleared, so that
    // neither reaches the next test.
    _input = {};
    _displaySizeOverride.reset();
    _content = {};
    _frameFunction = {};
    runFrames(2);
    LongWorkController::get().finish();
    _longWorkWatched = false;
}

void GuiTest::runFrame()
{
    // A frame function takes precedence; content set with setContent is then not drawn by the
    // harness.
    if (_frameFunction) {
        _frameFunction();
    } else {
        runOwnFrame();
    }
}

void GuiTest::runFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        runFrame();
    }
}

// Unwatched, long work runs to its end: the harness draws its content in every frame, which the main loop does
// only once the work has ended.
void GuiTest::runOwnFrame()
{
    glfwPollEvents();
    if (_longWorkWatched) {
        LongWorkController::get().process();
    } else {
        LongWorkController::get().finish();
    }
    GuiStyleService::get().applyPendingStyleChange();
    auto rendering = RenderingFacade::get();
    rendering->beginFrame();
    rendering->clearSimulationDrawing({0, 0, 0.1f});
    ImGui_ImplGlfw_NewFrame();
    // The backend's new frame has just written the display size and the mouse state, and
    // ImGui::NewFrame is about to evaluate them; only between the two do the injected values win.
    applyInjectedInput();
    ImGui::NewFrame();
    if (_content) {
        _content();
    }
    ImGui::Render();
    // The draw data is valid from Render until the next NewFrame, so the text is copied out now.
    captureDrawnText();
    rendering->presentFrame(ImGui::GetDrawData());
}

void GuiTest::applyInjectedInput()
{
    auto& io = ImGui::GetIO();
    // The backend sets the window's size anew in each frame, so dropping the override is enough to
    // get it back.
    if (_displaySizeOverride) {
        io.DisplaySize = *_displaySizeOverride;
    }
    io.MousePos = _input.mousePos;
    for (int button = 0; button < 3; ++button) {
        io.MouseDown[button] = _input.mouseDown[button];
    }
    // Clears all keys first, so that keys released by the test, or reported by GLFW, do not stay
    // down.
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    for (auto key : _input.keysDown) {
        io.KeysDown[key] = true;
    }
    io.KeyCtrl = _input.ctrl;
    io.KeyAlt = _input.alt;
    io.KeyShift = _input.shift;
    io.KeySuper = false;
    io.MouseWheel = _input.wheel;
    // Wheel and characters are events, not states: they are emptied once handed over, or they
    // would repeat in each following frame.
    _input.wheel = 0;
    if (!_input.characters.empty()) {
        io.AddInputCharactersUTF8(_input.characters.c_str());
        _input.characters.clear();
    }
}

void GuiTest::captureDrawnText()
{
    _drawnText = DrawnText::capture(ImGui::GetDrawData(), ImGui::GetIO().Fonts);
}

void GuiTest::releaseAllInput()
{
    // Keeps the pointer where it is, as fresh input would move it off the screen and end the
    // hovering. Wheel and characters not yet delivered are dropped.
    auto mousePos = _input.mousePos;
    _input = {};
    _input.mousePos = mousePos;
}

void GuiTest::moveMouse(ImVec2 const& position)
{
    _input.mousePos = position;
}

void GuiTest::setMouseButton(int button, bool down)
{
    // The button has to be 0 to 2; the index is not checked.
    _input.mouseDown[button] = down;
}

void GuiTest::setModifiers(bool ctrl, bool alt, bool shift)
{
    _input.ctrl = ctrl;
    _input.alt = alt;
    _input.shift = shift;
}

void GuiTest::setKey(int glfwKey, bool down)
{
    if (down) {
        _input.keysDown.insert(glfwKey);
    } else {
        _input.keysDown.erase(glfwKey);
    }
}

void GuiTest::addWheel(float amount)
{
    // Adds up until the next frame: two calls with 1 scroll by 2 at once.
    _input.wheel += amount;
}

void GuiTest::clickAt(ImVec2 const& position)
{
    // Each step needs its own frame, because Dear ImGui sees only the state at the start of a
    // frame: the item is hovered first, then pressed, and a usual button reacts on the release.
    // The pointer stays there afterwards.
    moveMouse(position);
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, true);
    runFrame();
    setMouseButton(ImGuiMouseButton_Left, false);
    runFrame();
}

std::optional<ImVec2> GuiTest::findTextCenter(std::string const& text) const
{
    auto rect = _drawnText.find(text);
    if (!rect) {
        return std::nullopt;
    }
    // A text drawn from (10, 20) to (50, 36) gives (30, 28).
    return ImVec2{(rect->first.x + rect->second.x) / 2, (rect->first.y + rect->second.y) / 2};
}

std::optional<GuiTest::WindowRect> GuiTest::findWindow(std::string const& name)
{
    // Dear ImGui keeps a window after its first use, so a result does not prove that the last
    // frame showed it.
    auto window = ImGui::FindWindowByName(name.c_str());
    if (!window) {
        return std::nullopt;
    }
    return WindowRect{window->Pos, window->Size};
}

void GuiTest::clickText(std::string const& text)
{
    auto center = findTextCenter(text);
    // A failed ASSERT leaves only this method; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(center) << "'" << text << "' is not shown; the frame drew:\n" << _drawnText.describe();
    clickAt(*center);
}

void GuiTest::closeOpenDialogs()
{
    constexpr int MaxDialogs = 10;
    runFrames(3);
    // The limit ends the loop when a dialog does not close or keeps reopening; the check after the
    // loop then fails.
    for (int count = 0; count < MaxDialogs && ImGui::GetTopMostPopupModal(); ++count) {
        auto modal = ImGui::GetTopMostPopupModal();
        auto fontSize = ImGui::GetFontSize();
        // The button is found by its geometry, not by text. For a dialog at x 100, 300 wide, with
        // scale(24) giving 24 and a font size of 16, its left edge is 376 and the click goes to
        // 384.
        auto closeButtonLeft = modal->Pos.x + modal->Size.x - GuiStyleService::get().scale(24);
        clickAt({closeButtonLeft + fontSize / 2, modal->Pos.y + ImGui::GetFrameHeight() / 2});
        runFrames(3);
    }
    ASSERT_FALSE(ImGui::GetTopMostPopupModal()) << "a dialog is left open:\n" << drawnText().describe();
}

void GuiTest::hoverText(std::string const& text)
{
    auto center = findTextCenter(text);
    ASSERT_TRUE(center) << "'" << text << "' is not shown; the frame drew:\n" << _drawnText.describe();
    moveMouse(*center);
    runFrame();
}

void GuiTest::pressKey(int glfwKey, bool ctrl, bool alt, bool shift)
{
    // Replaces modifiers set earlier, holds the new ones through the key-up frame and leaves all
    // of them released.
    setModifiers(ctrl, alt, shift);
    setKey(glfwKey, true);
    runFrame();
    setKey(glfwKey, false);
    runFrame();
    setModifiers(false);
}

void GuiTest::typeCharacters(std::string const& text)
{
    _input.characters += text;
    runFrame();
}

void GuiTest::typeOver(ImVec2 const& fieldPosition, std::string const& text)
{
    // The click gives the field the focus, Ctrl+A selects its content, and the first typed
    // character replaces the selection. An empty text types nothing, so the old content stays.
    clickAt(fieldPosition);
    pressKey(GLFW_KEY_A, true);
    typeCharacters(text);
}

PictureData GuiTest::readWindow()
{
    int left = 0;
    int top = 0;
    // The reader works in screen coordinates, so the window's position is asked for at each call.
    glfwGetWindowPos(WindowController::get().getWindow().window, &left, &top);
    return suite().screen->readArea(left, top, WindowWidth, WindowHeight);
}

PictureData GuiTest::runFramesUntilWindowShows(std::function<bool(PictureData const&)> const& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    PictureData picture;
    // At least one frame runs, even if the window already shows the wanted picture. After a
    // timeout the returned picture does not meet the condition, so the caller has to check it
    // again.
    do {
        runFrame();
        picture = readWindow();
    } while (!condition(picture) && std::chrono::steady_clock::now() < deadline);
    return picture;
}

std::array<int, 3> GuiTest::pixelAt(PictureData const& picture, int x, int y)
{
    // Rows follow each other without gaps, three bytes per pixel: in a picture 1024 wide, x 5 and
    // y 2 give (2048 + 5) * 3 = 6159. The position has to lie within the picture.
    auto offset = (static_cast<size_t>(y) * picture.size.x + x) * 3;
    return {picture.pixels[offset], picture.pixels[offset + 1], picture.pixels[offset + 2]};
}

void GuiTest::storeWindowPlacement(std::string const& settingsNode, ImVec2 const& pos, ImVec2 const& size)
{
    auto& settings = GlobalSettings::get();
    // The node is a prefix without a trailing dot: "a.b" stores "a.b.saved pos.x" and so on.
    settings.setFloat(settingsNode + ".saved pos.x", pos.x);
    settings.setFloat(settingsNode + ".saved pos.y", pos.y);
    settings.setFloat(settingsNode + ".saved size.x", size.x);
    settings.setFloat(settingsNode + ".saved size.y", size.y);
    settings.setInt(settingsNode + ".state", 0);
}
