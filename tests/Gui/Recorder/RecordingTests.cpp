/*
 * Runs the whole program on a demo world and checks recording and picture saving by their results:
 * files on disk, log messages, dialogs and the state of the simulation. The program is started
 * once for the suite, so tests share its world, windows and settings and compare time steps with a
 * value read beforehand. A recording advances only while frames of the main loop run; the tests
 * start it, run frames until it ends and then read the video back. The time steps and, in the
 * long-work test, the frame count to expect come from the recorder's own plan, taken before the
 * start.
 */
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "Base/LoggingService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Utility/SavePictureDialog.h"
#include "Gui/Windows/Recorder/RecorderWindow.h"
#include "MainLoopTest.h"

#include "../Controllers/VideoFileProbe.h"

// One program run on the demo world, the recorder driven by the main loop.
class RecordingTests : public MainLoopTest
{
protected:
    static void SetUpTestSuite()
    {
        // The demo world is put in place as the autosave while the program's folder is being
        // prepared, so that the program starts with it.
        setUpProgram([](std::filesystem::path const& folder) {
            std::filesystem::create_directories(folder / "autosave");
            std::filesystem::copy_file(KIVO_DEMO_WORLD, folder / "autosave" / "autosave.sim");
        });
    }
    static void TearDownTestSuite() { tearDownProgram(); }

    void SetUp() override
    {
        MainLoopTest::SetUp();
        // The program needs some frames to start up; a test must not touch the simulation before
        // that.
        ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 60));
    }
};

TEST_F(RecordingTests, shortFlightOfTheDemoWorldIsRecordedFrameByFrameAndRestoresTheSimulation)
{
    auto simulation = SimulationFacade::get();
    auto syncBefore = simulation->isSyncSimulationWithRendering();
    auto ratioBefore = simulation->getSyncSimulationWithRenderingRatio();
    auto timestepBefore = simulation->getCurrentTimestep();
    // The recorder starts a paused simulation and pauses it again at the end, so this has to hold
    // for the later checks to mean anything.
    ASSERT_FALSE(simulation->isSimulationRunning());

    auto& recorder = RecorderController::get();
    // Without a loop only the second duration counts: 1 s at 10 frames per second gives 10 frames
    // plus the starting one, the 11 expected below.
    recorder.setWaypoints({{100, 100, 2, 5, 1}, {220, 120, 6, 1, 2}});
    recorder.setFps(10);
    recorder.setTimestepsPerSecond(20);
    recorder.setShowTimeLapseAndZoom(true);
    recorder.setRunSimulationDuringFlight(true);
    recorder.setLoopFlight(false);
    // The time lapse differs between the two waypoints, so the number of time steps is taken from
    // the plan.
    auto expectedTimesteps = recorder.planVideoFrames().getTotalTimesteps();

    auto path = workingFolder() / "flight.mp4";
    recorder.startVideoRecording(path);
    ASSERT_TRUE(recorder.isRecordingVideo());
    EXPECT_TRUE(simulation->isSimulationRunning());
    ASSERT_TRUE(runFramesUntil([&] { return !recorder.isRecordingVideo(); }, 120));

    EXPECT_FALSE(simulation->isSimulationRunning()) << "the recording started the simulation and pauses it";
    EXPECT_EQ(simulation->isSyncSimulationWithRendering(), syncBefore);
    EXPECT_EQ(simulation->getSyncSimulationWithRenderingRatio(), ratioBefore);
    // Settings are restored but time is not: the world stays at the time step the recording
    // reached.
    EXPECT_EQ(simulation->getCurrentTimestep(), timestepBefore + expectedTimesteps);
    EXPECT_NE(LoggingService::get()->getMessagesAsText().find("recorded with 11 frames"), std::string::npos);
    EXPECT_NEAR(Viewport::get().getCenterInWorldPos().x, 220, 0.01);

    auto probe = VideoFileProbe::read(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.decodedFrames, 11);
    // Dividing and multiplying by 2 in integers rounds an odd side down, as the video has even
    // sides: 1001 becomes 1000.
    EXPECT_EQ(probe.width, Viewport::get().getViewSize().x / 2 * 2);
    EXPECT_EQ(probe.height, Viewport::get().getViewSize().y / 2 * 2);
    EXPECT_DOUBLE_EQ(probe.framesPerSecond, 10);
}

// The world picture of a video frame is captured in one frame and taken in the next; an agent's flashback may start
// its long work in between, and the frames of the work draw no world. Either phase of the capture is tried.
TEST_F(RecordingTests, recordingGoesOnAcrossLongWorkThatStartsWhileAVideoFrameIsCaptured)
{
    auto simulation = SimulationFacade::get();
    auto& recorder = RecorderController::get();
    // One time step per video frame, so that every video frame takes two frames of the program.
    recorder.setWaypoints({{100, 100, 2, 5, 1}, {220, 120, 6, 2, 1}});
    recorder.setFps(10);
    recorder.setTimestepsPerSecond(10);
    recorder.setRunSimulationDuringFlight(true);
    recorder.setLoopFlight(false);
    // The flight takes 2 s at 10 frames and 10 time steps per second, both with time lapse 1,
    // which makes 21 video frames and 20 time steps.
    auto plan = recorder.planVideoFrames();

    for (int framesAfterAVideoFrame : {0, 1}) {
        SCOPED_TRACE("frames after a video frame: " + std::to_string(framesAfterAVideoFrame));
        auto timestepBefore = simulation->getCurrentTimestep();
        auto path = workingFolder() / ("across long work " + std::to_string(framesAfterAVideoFrame) + ".mp4");
        recorder.startVideoRecording(path);
        // Without a running recording there is no state, and a default progress is used instead.
        auto recordedFrames = [&] { return recorder.getVideoRecordingState().value_or(VideoRecordingProgress{}).recordedFrames; };
        // Ends directly after the program frame in which the count went up, and not before three
        // video frames. That fixes the phase of the capture, so that 0 or 1 further frames reach
        // its two halves.
        for (auto before = recordedFrames(); recordedFrames() < 3 || recordedFrames() == before;) {
            before = recordedFrames();
            runFrame();
        }
        runFrames(framesAfterAVideoFrame);

        // Holds the work back until the test releases it, so that the five frames below surely
        // fall within it. The future is shared because a lambda holding a plain one could not be
        // copied.
        std::promise<void> gate;
        LongWorkController::get().start(
            "An MCP client: creating a flashback ...",
            [held = gate.get_future().share()](LongWorkProgress&) {
                held.wait();
                SimulationFlashbackService::get().createFlashback();
            },
            {});
        ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
        // Read only once the work is running, because a video frame may still be completed before
        // that.
        auto recordedBeforeTheWork = recordedFrames();
        runFrames(5);
        EXPECT_EQ(recordedBeforeTheWork, recordedFrames()) << "no video frame is taken while the work has the world";
        gate.set_value();
        ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));

        auto ended = runFramesUntil([&] { return !recorder.isRecordingVideo(); }, 60);
        // Has to be read before the recording is stopped, as the progress is gone afterwards.
        auto stalledAt = recordedFrames();
        // Stopping comes before the assertion, which would leave the test on failure with the
        // recording still running.
        recorder.stopFlightAndRecording();
        ASSERT_TRUE(ended) << "the recording stalled at frame " << stalledAt << " of " << plan.getFrameCount();
        EXPECT_EQ(simulation->getCurrentTimestep(), timestepBefore + plan.getTotalTimesteps()) << "the world went on with the recording";
        EXPECT_EQ(VideoFileProbe::read(path).decodedFrames, static_cast<int>(plan.getFrameCount()));
    }
}

TEST_F(RecordingTests, recordingStoppedBeforeItsFirstFrameLeavesNoFile)
{
    auto& recorder = RecorderController::get();
    recorder.setWaypoints({{100, 100, 2, 5, 1}, {220, 120, 6, 1, 2}});
    auto path = workingFolder() / "stopped.mp4";
    recorder.startVideoRecording(path);
    // The file is created at the start, before any frame has run. Stopping now must therefore
    // remove it again.
    EXPECT_TRUE(std::filesystem::exists(path));
    recorder.stopFlightAndRecording();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(LoggingService::get()->getMessagesAsText().find("stopped.mp4 stopped before its first frame"), std::string::npos);
}

TEST_F(RecordingTests, picturesAreSavedAsPngUnderTheChosenName)
{
    auto folder = workingFolder() / "pictures";
    std::filesystem::create_directories(folder);
    auto& dialog = SavePictureDialog::get();
    dialog.open();
    // The dialog proposes the size of the current view when it opens.
    EXPECT_EQ(dialog.getWidth(), Viewport::get().getViewSize().x);
    EXPECT_EQ(dialog.getHeight(), Viewport::get().getViewSize().y);

    struct Case
    {
        char const* chosen;
        char const* written;
    };
    // A missing extension is added, while an existing one is kept. The content is PNG in both
    // cases, even under the name shot.jpg.
    for (auto [chosen, written] : {Case{"shot", "shot.png"}, Case{"shot.jpg", "shot.jpg"}}) {
        dialog.onPictureFileChosen(folder / chosen);
        ASSERT_TRUE(PictureJobController::get().isRunning()) << written;
        ASSERT_TRUE(runFramesUntil([] { return !PictureJobController::get().isRunning(); }, 120)) << written;
        std::ifstream file(folder / written, std::ios::binary);
        std::string header(4, ' ');
        file.read(header.data(), 4);
        // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
        // comparison skips the first one.
        EXPECT_EQ(header.substr(1, 3), "PNG") << written;
    }
    EXPECT_EQ(dialog.getReferencePath(), folder.string() + "/");

    // A folder that does not exist is not created; the failure reaches the user as a message
    // naming both the file and the folder.
    dialog.onPictureFileChosen(folder / "missing folder" / "shot.png");
    runFrames(4);
    auto const message = GenericMessageDialog::get().getMessage();
    EXPECT_EQ(
        "The picture could not be saved.\n\nCould not save to '" + (folder / "missing folder" / "shot.png").string() + "': the folder '"
            + (folder / "missing folder").string() + "' does not exist.",
        message);
    runFrames(2);
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
    // Confirming the message closes only the message; the picture dialog opened at the start is
    // closed separately.
    closeOpenDialogs();
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(RecordingTests, recorderWindowIsSwitchedByItsShortcutAndShowsTheFlight)
{
    RecorderController::get().setWaypoints({{100, 100, 2, 5, 1}});
    // Whether the window is on depends on what ran before, so the test checks that the shortcut
    // changes the state, whichever it was.
    auto wasOn = RecorderWindow::get().isOn();
    pressKey(GLFW_KEY_V, false, true);
    runFrames(2);
    EXPECT_NE(RecorderWindow::get().isOn(), wasOn);
    // If the first press switched the window off, a second one brings it back, because the
    // waypoint count is only drawn while it is on.
    if (!RecorderWindow::get().isOn()) {
        pressKey(GLFW_KEY_V, false, true);
        runFrames(2);
    }
    EXPECT_TRUE(drawnText().contains("1 waypoint")) << drawnText().describe();
}
