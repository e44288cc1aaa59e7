/*
 * Starts the real program once for a test suite, lets tests drive it frame by frame and shuts it
 * down again. setUpProgram builds a private working folder, the settings and the services, then
 * gives the main loop controller two callbacks that reach the running test through the file-level
 * pointer currentTest. SetUp fills that pointer and makes a frame mean one pass of the controller,
 * so it has to run before the first frame. The remaining helpers bring the program into a known
 * state or judge what the window shows.
 */
#include "MainLoopTest.h"

#include <chrono>

#include <unistd.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/App/MainLoopEntities.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/Viewport.h"
#include "Network/NetworkService.h"
#include "Persister/Impl/PersisterFacadeImpl.h"

class MainLoopTest;

namespace
{
    // Created at first use and kept for the life of the process. workingFolder hands out a
    // reference to this same object, so a path assigned in setUpProgram is seen by its callers
    // too.
    std::filesystem::path& workingFolderPath()
    {
        static std::filesystem::path instance;
        return instance;
    }

    // The controller keeps its callbacks across tests, so they capture nothing and look up the
    // test here; SetUp points it at the test about to run.
    MainLoopTest* currentTest = nullptr;
}

std::filesystem::path const& MainLoopTest::workingFolder()
{
    return workingFolderPath();
}

void MainLoopTest::setUpProgram(std::function<void(std::filesystem::path const&)> const& prepareWorkingFolder)
{
    auto base = std::getenv("KIVO_TEST_TMP") ? std::filesystem::path(std::getenv("KIVO_TEST_TMP")) : std::filesystem::temp_directory_path();
    // The process id keeps test executables that run side by side apart: process 4711 works in
    // "kivo-main-loop-4711".
    workingFolderPath() = base / ("kivo-main-loop-" + std::to_string(getpid()));
    // Process ids are reused, so a folder of that name may remain from an earlier run; its files
    // would otherwise be found by this one.
    std::filesystem::remove_all(workingFolderPath());
    std::filesystem::create_directories(workingFolderPath() / "resources");
    if (prepareWorkingFolder) {
        prepareWorkingFolder(workingFolderPath());
    }
    // Relative paths resolve against the working folder from here on. It must exist by now, as
    // current_path throws for a missing folder.
    std::filesystem::current_path(workingFolderPath());

    GuiTest::SetUpTestSuite();
    // The program's own files (autosave, library) lie in the working folder of the test.
    setenv("KIVO_DATA_DIR", workingFolderPath().c_str(), 1);
    GlobalSettings::get().setString("settings.server url", "127.0.0.1:1");
    // On at a first start, the documentation window would cover the menu bar of the small test window.
    GlobalSettings::get().setBool("windows.documentation.active", false);
    // Likewise the browser; and its refresh at a first start would report the unreachable server.
    GlobalSettings::get().setBool("windows.browser.active", false);
    GlobalSettings::get().setBool("windows.browser.first start", false);
    NetworkService::get().init();
    setPersisterFacade(std::make_shared<_PersisterFacadeImpl>());
    getPersisterFacade()->init();

    auto& controller = MainLoopController::get();
    controller.setPlatformNewFrame([] {
        ImGui_ImplGlfw_NewFrame();
        currentTest->applyInjectedInput();
    });
    controller.setAfterRender([] { currentTest->captureDrawnText(); });
    registerMainLoopEntities();
}

void MainLoopTest::tearDownProgram()
{
    // Controller and entities go first, while the persister, the simulation and the window set up
    // before them still exist.
    MainLoopController::get().shutdown();
    MainLoopEntityRegistry::get().shutdownAll();
    getPersisterFacade()->shutdown();
    SimulationFacade::get()->closeSimulation();
    GuiTest::TearDownTestSuite();
    std::filesystem::current_path(workingFolderPath().parent_path());
}

void MainLoopTest::SetUp()
{
    currentTest = this;
    setFrameFunction([] { MainLoopController::get().process(); });
}

void MainLoopTest::TearDown()
{
    // The program lives on into the next test, so a button still held would carry over. The extra
    // frame lets the GUI take in the release.
    releaseAllInput();
    runFrame();
}

void MainLoopTest::runUntilOperatingAndPaused()
{
    // On a time-out the ASSERT leaves this method at once, with dialogs and simulation as they
    // are.
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 30));
    closeOpenDialogs();
    SimulationFacade::get()->pauseSimulation();
}

void MainLoopTest::placeBlockBelowMiddle()
{
    constexpr float BelowMiddle = 200;
    // The zoom is set before the block is placed, so that an offset of 200 world units matches the
    // pixel rows around 200 below the middle that showsBlockBelowMiddle samples.
    Viewport::get().setZoomFactor(1.0f);
    auto center = Viewport::get().getCenterInWorldPos() + RealVector2D{0.13f, BelowMiddle + 0.13f};
    SimulationFacade::get()->setSimulationData(DescCreationService::get().createRectangle({}, center, {300, 120}, 1));
}

bool MainLoopTest::showsBlockBelowMiddle(PictureData const& window, int colourSum)
{
    int coloured = 0;
    // Samples every fourth pixel of an 80 x 80 square: 20 rows by 20 columns, 400 in all. More
    // than 40 coloured ones, a tenth, are enough, since background may show between the objects.
    for (int y = WindowHeight / 2 + 160; y < WindowHeight / 2 + 240; y += 4) {
        for (int x = WindowWidth / 2 - 40; x < WindowWidth / 2 + 40; x += 4) {
            auto const [red, green, blue] = pixelAt(window, x, y);
            coloured += red + green + blue > colourSum ? 1 : 0;
        }
    }
    return coloured > 40;
}

bool MainLoopTest::runFramesUntil(std::function<bool()> const& condition, double timeoutSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The condition is tested before the first frame, so one that already holds costs no frame.
    // The deadline is looked at between frames; a long frame can overrun it.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        runFrame();
    }
    return true;
}
