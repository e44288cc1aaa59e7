#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Base/ImageLoaderService.h"
#include "ConsoleUi/CloseSignals.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Controllers/PictureJob.h"
#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/Utility/SavePictureDialog.h"
#include "MainLoopTest.h"
#include "McpTools/Interface/McpToolContext.h"

// A picture larger than the view is made a piece per frame while the window goes on: the progress dialog shows
// how far it is, Cancel and a confirmed exit stop it, and the file it writes is the one a picture made in one go
// writes.
namespace
{
    // On one GPU thread the sprites' draw order, and with it their blending, is the same in both pictures.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 1) == 0;

    class PictureBetweenFramesTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite() { setUpProgram(); }
        static void TearDownTestSuite() { tearDownProgram(); }

        void SetUp() override
        {
            MainLoopTest::SetUp();
            runUntilOperatingAndPaused();
            auto facade = SimulationFacade::get();
            auto parameters = facade->getSimulationParameters();
            parameters.glow.baseValue = 1.0f;
            facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
            placeBlockBelowMiddle();
            // One piece per frame: the picture takes as many frames as it has pieces, however fast the machine is.
            PictureJobController::get().setStepBudgetNs(0);
            runFrames(3);
        }

        void TearDown() override
        {
            PictureJobController::get().cancel();
            PictureJobController::get().setStepBudgetNs(PictureJobController::DefaultStepBudgetNs);
            // The save on exit closed the engine.
            if (!MainLoopController::get().shouldClose()) {
                SimulationFacade::get()->pauseSimulation();
            }
            runFrames(3);
            MainLoopTest::TearDown();
        }

        static bool showsTheBlock(PictureData const& window) { return showsBlockBelowMiddle(window, 90); }

        // "Save picture" at this size, as its OK button and the file dialog lead to it.
        static void savePicture(std::filesystem::path const& path, IntVector2D const& size)
        {
            GlobalSettings::get().setInt("dialogs.save picture.width", size.x);
            GlobalSettings::get().setInt("dialogs.save picture.height", size.y);
            SavePictureDialog::get().init();
            SavePictureDialog::get().onPictureFileChosen(path);
        }

        static std::vector<std::filesystem::path> filesIn(std::filesystem::path const& folder)
        {
            std::vector<std::filesystem::path> result;
            for (auto const& entry : std::filesystem::directory_iterator(folder)) {
                result.emplace_back(entry.path().filename());
            }
            std::ranges::sort(result);
            return result;
        }

        static std::string contentOf(std::filesystem::path const& path)
        {
            std::ifstream file(path, std::ios::binary);
            return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        }
    };

    // A close signal or a confirmed exit ends the program: each suite runs in a process of its own.
    class PictureSignalTests : public PictureBetweenFramesTests
    {};
    class PictureExitTests : public PictureBetweenFramesTests
    {};
}

TEST_F(PictureBetweenFramesTests, framesGoOnWhileAPictureIsMadeAndItEqualsOneMadeInOneGo)
{
    // Twice the view: tiles of the view's graph, drawn between the frames that draw the view itself.
    IntVector2D const size{WindowWidth * 2, WindowHeight * 2};
    auto folder = workingFolder() / "between frames";
    std::filesystem::create_directories(folder);
    PictureJob::createFile(folder / "in one go.png", size)->runToEnd();

    savePicture(folder / "stepped.png", size);
    ASSERT_TRUE(PictureJobController::get().isRunning());
    int framesWhileRunning = 0;
    bool progressShown = false;
    double lastProgress = 0;
    while (PictureJobController::get().isRunning() && framesWhileRunning < 1000) {
        runFrame();
        ++framesWhileRunning;
        if (!PictureJobController::get().isRunning()) {
            break;
        }
        EXPECT_FALSE(SimulationFacade::get()->isSimulationRunning());
        auto progress = PictureJobController::get().getProgress();
        EXPECT_GE(progress, lastProgress);
        lastProgress = progress;
        progressShown |= drawnText().contains("Saving stepped.png of 2048 x 1280 pixels") && drawnText().contains("Cancel") && drawnText().contains("%");
    }
    ASSERT_FALSE(PictureJobController::get().isRunning());
    EXPECT_GE(framesWhileRunning, 6) << "a frame for each tile at least";
    EXPECT_TRUE(progressShown) << "the progress dialog shows the picture, its share done and Cancel";
    runFrames(4);
    EXPECT_FALSE(drawnText().contains("Cancel")) << "the dialog closes at the end";

    auto inOneGo = ImageLoaderService::get().loadImage(folder / "in one go.png");
    auto stepped = ImageLoaderService::get().loadImage(folder / "stepped.png");
    ASSERT_TRUE(inOneGo.has_value());
    ASSERT_TRUE(stepped.has_value());
    EXPECT_EQ(size, stepped->size);
    EXPECT_TRUE(*inOneGo == *stepped) << "the view drawn between the pieces leaves the picture as it is";
    EXPECT_EQ((std::vector<std::filesystem::path>{"in one go.png", "stepped.png"}), filesIn(folder));
}

// Stopped by its Cancel button: the earlier file stays as it was, the part written is gone and the world runs on from
// the moment it was held at.
TEST_F(PictureBetweenFramesTests, aStoppedPictureLeavesNoFileAndTheWorldAsItWas)
{
    auto folder = workingFolder() / "stopped";
    std::filesystem::create_directories(folder);
    auto path = folder / "earlier.png";
    std::ofstream(path) << "the earlier picture";
    auto facade = SimulationFacade::get();
    auto objectsBefore = facade->getSimulationData()._objects.size();
    facade->runSimulation();

    savePicture(path, {4096, 4096});
    ASSERT_TRUE(PictureJobController::get().isRunning());
    auto timestepHeld = facade->getCurrentTimestep();
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Cancel") && PictureJobController::get().getProgress() > 0; }));
    EXPECT_TRUE(showsTheBlock(runFramesUntilWindowShows(showsTheBlock))) << "the window goes on showing the world";
    ASSERT_TRUE(PictureJobController::get().isRunning()) << "the picture is still being made";
    EXPECT_EQ(timestepHeld, facade->getCurrentTimestep()) << "the world is held still";
    clickText("Cancel");
    runFrames(3);

    EXPECT_FALSE(PictureJobController::get().isRunning());
    EXPECT_EQ("the earlier picture", contentOf(path));
    EXPECT_EQ((std::vector<std::filesystem::path>{"earlier.png"}), filesIn(folder)) << "no part of the picture is left";
    EXPECT_TRUE(facade->isSimulationRunning());
    EXPECT_EQ(objectsBefore, facade->getSimulationData()._objects.size());
    facade->pauseSimulation();
}

// Closing the window asks first: the picture goes on under the question, and after Cancel its dialog is back.
TEST_F(PictureBetweenFramesTests, closingTheWindowDuringAPictureAsksFirstAndCancelLeavesThePictureGoingOn)
{
    auto folder = workingFolder() / "asked";
    std::filesystem::create_directories(folder);
    savePicture(folder / "large.png", {4096, 4096});
    ASSERT_TRUE(runFramesUntil([] { return PictureJobController::get().getProgress() > 0; }));

    glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE);
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Do you really want to terminate the program?"); }));
    auto progressAtQuestion = PictureJobController::get().getProgress();
    runFrames(3);
    EXPECT_TRUE(PictureJobController::get().isRunning()) << "the picture is not given up before the answer";
    EXPECT_GT(PictureJobController::get().getProgress(), progressAtQuestion) << "it goes on meanwhile";

    clickText("Cancel");
    ASSERT_TRUE(runFramesUntil([this] { return !drawnText().contains("Do you really want to terminate the program?"); }));
    runFrames(3);
    EXPECT_TRUE(MainLoopController::get().isOperating());
    ASSERT_TRUE(PictureJobController::get().isRunning());
    EXPECT_TRUE(drawnText().contains(PictureJobController::get().getDescription())) << drawnText().describe();
    clickText("Cancel");
    runFrames(3);
    EXPECT_FALSE(PictureJobController::get().isRunning());
    EXPECT_TRUE(filesIn(folder).empty()) << "no part of the picture is left";
}

// The agent's screenshot goes the same way: answered when the picture is complete, and the calls after it wait.
TEST_F(PictureBetweenFramesTests, aScreenshotForAnAgentIsMadeBetweenFramesAndAnsweredAtItsEnd)
{
    std::optional<McpPictureOutcome> outcome;
    McpController::get().renderPicture({1600, 1000}, 1, [&](McpPictureOutcome const& result) { outcome = result; });
    EXPECT_FALSE(outcome.has_value()) << "not answered before the picture is made";
    EXPECT_TRUE(McpController::get().isHoldingTheWorld());

    ASSERT_TRUE(runFramesUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(McpController::get().isHoldingTheWorld());
    ASSERT_FALSE(outcome->failure);
    auto path = workingFolder() / "screenshot.png";
    std::ofstream(path, std::ios::binary) << outcome->encodedPicture;
    auto picture = ImageLoaderService::get().loadImage(path);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ((IntVector2D{1600, 1000}), picture->size);
}

// The end confirmed stops the picture: its part written is removed and the world is saved.
TEST_F(PictureExitTests, anExitConfirmedDuringAPictureStopsItAndSavesTheWorld)
{
    auto folder = workingFolder() / "confirmed";
    std::filesystem::create_directories(folder);
    savePicture(folder / "large.png", {4096, 4096});
    ASSERT_TRUE(runFramesUntil([] { return PictureJobController::get().getProgress() > 0; }));

    glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE);
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Do you really want to terminate the program?"); }));
    clickText("OK");
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().shouldClose(); }, 60));

    EXPECT_FALSE(PictureJobController::get().isRunning());
    EXPECT_TRUE(filesIn(folder).empty()) << "no part of the picture is left";
    EXPECT_TRUE(std::filesystem::exists(workingFolder() / "autosave" / "autosave.sim"));
}

TEST_F(PictureSignalTests, aCloseSignalStopsThePictureAndTheWorldIsSavedOnExit)
{
    auto folder = workingFolder() / "signalled";
    std::filesystem::create_directories(folder);
    savePicture(folder / "large.png", {4096, 4096});
    ASSERT_TRUE(runFramesUntil([] { return PictureJobController::get().getProgress() > 0; }));
    ASSERT_TRUE(PictureJobController::get().isRunning());

    CloseSignals::install();
    raise(SIGTERM);
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().shouldClose(); }, 60));
    CloseSignals::remove();

    EXPECT_TRUE(filesIn(folder).empty()) << "no part of the picture is left";
    EXPECT_TRUE(std::filesystem::exists(workingFolder() / "autosave" / "autosave.sim"));
}
