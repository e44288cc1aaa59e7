#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Base/FileSizeLimitSignal.h"
#include "Base/LoggingService.h"
#include "ConsoleUi/CloseSignals.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Facade/GrowingSeeds.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"
#include "Persister/Interface/SerializerService.h"

// The save on exit reads the world as the engine closes. A world that filled the memory while it ran is written all
// the same; where the autosave still cannot be written, a person is asked whether to end without the world, and a
// close signal ends with the reason. Each suite is one program run.
namespace
{
    class ExitSaveTest : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            // As in the program: a write past a limit of the file size fails instead of ending the process.
            FileSizeLimitSignal::ignore();
            setUpProgram();
            // The world's picture is not under test here, and lavapipe draws it slowly.
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }

        void SetUp() override
        {
            MainLoopTest::SetUp();
            runUntilOperatingAndPaused();
        }

        static MainLoopController& controller() { return MainLoopController::get(); }

        static std::filesystem::path autosave() { return workingFolder() / "autosave" / "autosave.sim"; }

        static std::optional<SimulationDesc> readAutosave()
        {
            SimulationDesc result;
            if (!SerializerService::get().deserializeSimulationFromFile(result, autosave())) {
                return std::nullopt;
            }
            return result;
        }

        static bool logSays(std::string const& text) { return LoggingService::get()->getMessagesAsText().find(text) != std::string::npos; }

        // The window's close button and the exit question's OK, as a person ends the program.
        void closeTheWindowAndConfirm()
        {
            glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE);
            ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Do you really want to terminate the program?"); }, 10));
            clickText("OK");
        }

        bool runFramesUntilAsked()
        {
            return runFramesUntil([this] { return drawnText().contains("Exit without saving?"); }, 60);
        }
    };

    class FullMemoryExitTests : public ExitSaveTest
    {};

    class FailedExitSaveTests : public ExitSaveTest
    {};

    class FailedExitSaveSignalTests : public ExitSaveTest
    {};

    // Where the autosave is to be written, a folder is in the way: the file cannot be put in its place.
    void blockTheAutosave()
    {
        std::filesystem::remove_all(MainLoopTest::workingFolderForTests() / "autosave" / "autosave.sim");
        std::filesystem::create_directories(MainLoopTest::workingFolderForTests() / "autosave" / "autosave.sim" / "in the way");
    }

    void unblockTheAutosave()
    {
        std::filesystem::remove_all(MainLoopTest::workingFolderForTests() / "autosave" / "autosave.sim");
    }

    // The autosave may not grow past this while the limit stands; the settings and the genomes kept are smaller.
    class FileSizeLimit
    {
    public:
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &_previous);
            rlimit limit{bytes, _previous.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &_previous); }

        FileSizeLimit(FileSizeLimit const&) = delete;
        FileSizeLimit& operator=(FileSizeLimit const&) = delete;

    private:
        rlimit _previous{};
    };
}

// As on a machine whose memory the world filled: the run stops at the time step that finds none, and the world of the
// stop is what the autosave holds afterwards, although no copy of it besides the engine's would have fitted.
TEST_F(FullMemoryExitTests, theWorldOfARunThatStoppedForMemoryIsSavedOnExitAndLoadsAgain)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process where an operator new under the cap finds no memory";
#endif
    auto facade = SimulationFacade::get();
    auto const seeds = createGrowingSeeds(300, 20, 4.5f);
    facade->setSimulationData(seeds);
    // Large enough that no copy of it fits beside the engine's arrays under the cap.
    auto const block = DescCreationService::get().createRectangle({}, {500, 300}, {800, 120}, 1);
    facade->addAndSelectSimulationData(block);
    facade->removeSelection();
    std::filesystem::remove(autosave());
    std::optional<AddressSpaceCap> cap(std::in_place, size_t(48) << 20);
    pressKey(GLFW_KEY_SPACE);
    auto const stopped = runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, 60);
    auto const stoppedAt = facade->getCurrentTimestep();
    ASSERT_TRUE(stopped) << "no stop for memory";
    runFrames(3);
    ASSERT_TRUE(drawnText().contains("Simulation stopped")) << drawnText().describe();
    ASSERT_FALSE(facade->isSimulationRunning());
    clickText("OK");
    runFrames(3);

    closeTheWindowAndConfirm();
    auto const closed = runFramesUntil([] { return controller().shouldClose(); }, 60);
    cap.reset();
    ASSERT_TRUE(closed) << LoggingService::get()->getMessagesAsText();

    auto saved = readAutosave();
    ASSERT_TRUE(saved) << LoggingService::get()->getMessagesAsText();
    EXPECT_EQ(stoppedAt, saved->_timestep);
    std::set<uint64_t> savedIds;
    for (auto const& object : saved->_content._objects) {
        savedIds.insert(object._id);
    }
    for (auto const& seed : seeds._objects) {
        ASSERT_TRUE(savedIds.contains(seed._id)) << "seed " << seed._id << " is missing";
    }
    EXPECT_LE(seeds._objects.size() + block._objects.size(), saved->_content._objects.size());
    EXPECT_TRUE(logSays("The world is saved in " + autosave().string()));

    facade->newSimulation(saved->_timestep, saved->_worldSize, saved->_parameters);
    facade->setSimulationData(saved->_content);
    EXPECT_EQ(saved->_content._objects.size(), facade->getSimulationData()._objects.size());
}

// Whatever keeps the autosave from being written, a person who closed kivo learns why and chooses: No goes on with the
// world as it was, paused, and the next close tries the save again; Yes ends kivo without the world.
TEST_F(FailedExitSaveTests, aPersonIsAskedWhetherToExitWithoutSavingAndNoGoesOnWithTheWorld)
{
    struct Case
    {
        std::string name;
        std::function<void()> fail;
        std::string reason;
        std::function<void()> mend;
    };
    std::optional<FileSizeLimit> fileSizeLimit;
    std::vector<Case> const cases = {
        {"a folder in the way", blockTheAutosave, "is not a regular file (it is a folder)", unblockTheAutosave},
        {"a limit of the file size",
         [&] { fileSizeLimit.emplace(64 << 10); },
         "The file is larger than the limit of the file size that the system gives this program (65,536 bytes)",
         [&] { fileSizeLimit.reset(); }},
    };
    auto facade = SimulationFacade::get();
    placeBlockBelowMiddle();
    runFrames(3);
    for (auto const& testCase : cases) {
        auto const world = facade->getSimulationData();
        auto const timestep = facade->getCurrentTimestep();
        testCase.fail();
        closeTheWindowAndConfirm();
        auto const asked = runFramesUntilAsked();
        auto const message = GenericMessageDialog::get().getMessage();
        testCase.mend();
        ASSERT_TRUE(asked) << testCase.name << ":\n" << drawnText().describe();
        EXPECT_TRUE(message.starts_with("The simulation could not be saved because an error occurred when writing the data to the specified file."))
            << testCase.name << ": " << message;
        EXPECT_NE(std::string::npos, message.find(testCase.reason)) << testCase.name << ": " << message;
        EXPECT_EQ(std::string::npos, message.find("is kept")) << testCase.name << ": " << message;

        clickText("No");
        runFrames(3);
        EXPECT_FALSE(controller().shouldClose()) << testCase.name;
        EXPECT_TRUE(controller().isOperating()) << testCase.name;
        EXPECT_FALSE(facade->isSimulationRunning()) << testCase.name;
        EXPECT_EQ(timestep, facade->getCurrentTimestep()) << testCase.name;
        EXPECT_EQ(world._objects.size(), facade->getSimulationData()._objects.size()) << testCase.name << ": the world is back";
        EXPECT_FALSE(std::filesystem::is_regular_file(autosave())) << testCase.name;
        pressKey(GLFW_KEY_SPACE);
        EXPECT_TRUE(runFramesUntil([&] { return facade->getCurrentTimestep() > timestep; }, 30)) << testCase.name << ": the world runs on";
        pressKey(GLFW_KEY_SPACE);
        runFrames(3);
    }

    blockTheAutosave();
    // Every long work is logged, as that of a large world is.
    LongWorkController::get().setWaitInFrameMs(0);
    closeTheWindowAndConfirm();
    ASSERT_TRUE(runFramesUntilAsked()) << "the next close tries the save again";
    clickText("Yes");
    ASSERT_TRUE(runFramesUntil([] { return controller().shouldClose(); }, 30));
    LongWorkController::get().setWaitInFrameMs(LongWorkController::WaitInFrameMs);
    EXPECT_FALSE(controller().getExitSaveFailure()) << "a person chose to end without the world";
    EXPECT_TRUE(logSays("Saving the world on exit failed: The simulation could not be saved"));
    EXPECT_TRUE(logSays("Saving the world on exit ... failed after ")) << LoggingService::get()->getMessagesAsText();
    EXPECT_FALSE(logSays("Saving the world on exit ... done in")) << LoggingService::get()->getMessagesAsText();
    auto const notice = "The world is not saved: exit without saving was chosen after the save on exit failed. " + autosave().string() + " stays as it was.";
    EXPECT_EQ(notice, controller().getExitWithoutSavingNotice());
    EXPECT_TRUE(logSays(notice));
    unblockTheAutosave();
}

// Nobody is there to be asked: the program ends, and says why the world was not saved.
TEST_F(FailedExitSaveSignalTests, aCloseSignalWhoseSaveFailsEndsAndTellsWhy)
{
    blockTheAutosave();
    CloseSignals::install();
    raise(SIGTERM);
    auto const closed = runFramesUntil([] { return controller().shouldClose(); }, 60);
    CloseSignals::remove();
    ASSERT_TRUE(closed);
    EXPECT_FALSE(drawnText().contains("Exit without saving?"));
    auto const failure = controller().getExitSaveFailure();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->starts_with("Saving the world on exit failed: The simulation could not be saved because an error occurred when writing")) << *failure;
    EXPECT_TRUE(logSays(*failure));
    unblockTheAutosave();
}
