/*
 * Plays a user, a terminal and a failing device against the running program and checks the screen,
 * the simulation, the log and the files that result. Input helpers such as pressKey() and
 * clickText() act on the drawn interface, and frames are then run until the expected state
 * appears. The tests of one suite share one program and one world, so they put back what they
 * change: the world, the run state, windows, the memory limit and hooks. Device failures are
 * brought about by capping the device memory or by launching a failing kernel from the worker's
 * loop. The suites that start from the logo screen or end the program stand apart from the one
 * that needs the interface shown.
 */
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Base/LoggingService.h"
#include "ConsoleUi/CloseSignals.h"
#include "DeviceThatCannotGrow.h"
#include "Engine/Facade/GrowingSeeds.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/GpuRuntime.h"
#include "Gui/App/ConsoleModeController.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Browser/BrowserController.h"
#include "Gui/Browser/BrowserHandlersImpl.h"
#include "Gui/Browser/BrowserWindow.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/UiController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Editor/EditorAreaImpl.h"
#include "Gui/Editor/EditorState.h"
#include "Gui/Editor/MultiplierWidget.h"
#include "Gui/Editor/SimulationInteractionController.h"
#include "Gui/GenomeEditor/GenomeEditorIcons.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/GenomeEditor/UnsavedGenomeFiles.h"
#include "Gui/Inspector/InspectionController.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/KivoWindow.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"
#include "Persister/Interface/SerializerService.h"

// The program without an autosave and without a reachable server. Each suite is one program run, so ctest
// starts each in a process of its own (see CMakeLists.txt): the logo screen shows only at the start of a run,
// and the exit ends it.
namespace
{
    using State = MainLoopController::ScreenState;
    // Icons are characters of a font, so clickText() finds these buttons by the character they
    // draw.
    auto constexpr FolderIcon = "\uF07C";
    auto constexpr IconPlay = "\uF04B";
    auto constexpr IconStepForward = "\uF054";

    // Aborts the kernel on the device. The test that launches it expects cudaErrorLaunchFailure in
    // the log.
    __global__ void cudaTrapForTest()
    {
        __trap();
    }

    // As when the memory for a kernel's threads is not there.
    __global__ void cudaRunOutOfMemoryForTest()
    {
        // Fails by an exception where the kernel above traps, so the cause expected in the log is
        // cudaErrorLaunchOutOfResources instead.
        throw std::bad_alloc();
    }

    // Gives a test a field that can take the keyboard, without depending on the contents of the
    // program's own windows.
    class TextFieldWindow : public KivoWindow
    {
    public:
        TextFieldWindow()
            : KivoWindow("Text field window", "windows.text field", true, false, {400, 200}, {300, 120}, {100, 60})
        {}

    protected:
        // Dear ImGui does not draw what follows ## in a label, so the hint is the text a test can
        // click. It is drawn as long as nothing has been typed.
        void processIntern() override { ImGui::InputTextWithHint("##text", "type here", _text, sizeof(_text)); }

    private:
        char _text[64] = {};
    };

    // Wraps a text field with a folder button. The setter and getter work on the same buffer that
    // the field edits, so a test can choose where the file dialog starts and read what it wrote.
    class FolderFieldWindow : public KivoWindow
    {
    public:
        FolderFieldWindow()
            : KivoWindow("Folder field window", "windows.folder field", true, false, {400, 300}, {400, 120}, {100, 60})
        {}

        std::string getFolder() const { return _folder; }
        // snprintf ends the text with a terminator and cuts what does not fit, so a path longer
        // than 1023 characters is shortened.
        void setFolder(std::string const& folder) { std::snprintf(_folder, sizeof(_folder), "%s", folder.c_str()); }

    protected:
        void processIntern() override { KivoGui::InputText({.name = "Folder", .folderButton = true}, _folder, sizeof(_folder)); }

    private:
        char _folder[1024] = {};
    };

    // Starts and ends the program once per suite. The suites that must see the logo screen derive
    // from it directly; the others go through MainLoopControllerTests.
    class MainLoopRunTest : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram();
            // The world's picture is not under test here, and lavapipe draws it slowly.
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }

        static MainLoopController& controller() { return MainLoopController::get(); }
        // Created on first use, which is after the program has been set up, and kept until the
        // process ends. The registry is handed a pointer to it, so it has to outlive the test that
        // registers it.
        static TextFieldWindow& textFieldWindow()
        {
            static TextFieldWindow instance;
            return instance;
        }
        static FolderFieldWindow& folderFieldWindow()
        {
            static FolderFieldWindow instance;
            return instance;
        }
    };

    // Keeps the plain set-up, since its test has to meet the very first frames, which
    // MainLoopControllerTests runs past.
    class MainLoopStartTests : public MainLoopRunTest
    {};

    // Needs the logo screen as well, but ends the program there, so it cannot share a run with the
    // start test.
    class MainLoopEarlySignalTests : public MainLoopRunTest
    {};

    // Each test finds the interface shown, past the logo screen and the message that no simulation was loaded.
    class MainLoopControllerTests : public MainLoopRunTest
    {
    protected:
        void SetUp() override
        {
            MainLoopRunTest::SetUp();
            // A failed assertion in SetUp() keeps the test body from running, so no test works on
            // a half-started interface.
            ASSERT_TRUE(runFramesUntil([] { return controller().isOperating(); }));
            // The message appears a frame after the interface is shown, so asking for it without
            // this frame would miss it. Tests that come later in the same run usually find it
            // already answered and skip the click.
            runFrame();
            if (GenericMessageDialog::get().isOpen()) {
                clickText("OK");
                runFrames(3);
            }
            ASSERT_FALSE(GenericMessageDialog::get().isOpen());
        }
    };

    // Its test confirms the exit, after which this run of the program cannot serve another test.
    class MainLoopExitTests : public MainLoopControllerTests
    {};

    class MainLoopSignalTests : public MainLoopControllerTests
    {};

    class MainLoopErrorTests : public MainLoopControllerTests
    {};

    // Stands in for any part of the interface whose frame fails (the engine refusing an edit, memory running out).
    class ThrowingEntity : public MainLoopEntity
    {
    public:
        bool armed = false;

    protected:
        void process() override
        {
            if (armed) {
                // Disarmed before the throw, because nothing after it runs. One frame fails and
                // the following ones pass.
                armed = false;
                throw std::bad_alloc();
            }
        }
        void init() override {}
        void shutdown() override {}
    };

    // Gives the genome editor's selected tab an edit of its own: a new name and a second gene.
    std::string editSelectedGenome(std::string const& name)
    {
        auto& editor = GenomeEditorWindow::get();
        // at() throws if no tab is selected or the index is out of range, so a wrong precondition
        // shows up here and not in a later check.
        auto const& tab = editor.getTabs().at(editor.getSelectedTabIndex());
        tab->getEditData()->genome._name = name;
        // The copy goes into the edited genome while the saved one stays as it is: from one gene
        // each, the edited genome has two and the saved one still one. keptGenomeNames() relies on
        // this difference. The genome must have at least one gene for front().
        tab->getEditData()->genome._genes.push_back(tab->getGenome()._genes.front());
        // The edit data is written directly here and not through the editor's widgets, so the mark
        // for unsaved changes is set by hand.
        tab->getEditData()->hasUnsavedChanges = true;
        return name;
    }

    std::filesystem::path unsavedGenomesFolder()
    {
        return MainLoopTest::workingFolderForTests() / "autosave" / "unsaved genomes";
    }

    // What the next start would open again.
    std::vector<std::string> keptGenomeNames()
    {
        std::vector<std::string> result;
        for (auto const& [genome, savedGenome] : UnsavedGenomeFiles::read(unsavedGenomesFolder()).genomes) {
            // Holds for genomes changed by editSelectedGenome(), which adds a gene. Equal counts
            // would mean that the same genome was written twice and the save point lost.
            EXPECT_NE(genome._genes.size(), savedGenome._genes.size()) << "the save point is kept beside the genome";
            result.push_back(genome._name);
        }
        return result;
    }

    // Reads the file back instead of asking whether it exists, so a damaged or half-written
    // autosave counts as a failure.
    bool autosaveLoads()
    {
        SimulationDesc simulation;
        return SerializerService::get().deserializeSimulationFromFile(simulation, MainLoopTest::workingFolderForTests() / "autosave" / "autosave.sim");
    }

    // Searches all messages the service holds and not just those of the last step, so the text
    // asked for should be specific to the event.
    bool logSays(std::string const& text)
    {
        return LoggingService::get()->getMessagesAsText().find(text) != std::string::npos;
    }
}

TEST_F(MainLoopStartTests, logoScreenIgnoresShortcutsAndEndsWithAnEmptyWorldWhenNoServerAnswers)
{
    runFrame();
    EXPECT_EQ(State::Loading, controller().getScreenState());
    EXPECT_TRUE(drawnText().contains("Kivo Environment"));
    // The third argument of pressKey() holds ALT. The overlay staying on shows that the shortcut
    // had no effect on the logo screen.
    pressKey(GLFW_KEY_X, false, true);
    EXPECT_TRUE(NotificationOverlay::get().isOn()) << "the menu shortcuts act only once the interface is shown";

    // The search for a server has to give up before the logo fades. The state is caught here
    // because the world and the view are already set by then.
    ASSERT_TRUE(runFramesUntil([] { return controller().getScreenState() == State::FadeOutLogo; }, 10)) << "the start-up search must fail fast";
    EXPECT_EQ(IntVector2D(1000, 500), SimulationFacade::get()->getWorldSize());
    EXPECT_FLOAT_EQ(12.0f, Viewport::get().getZoomFactor());
    // Half of 1000 by 500, so the view starts at the middle of the world.
    EXPECT_EQ(RealVector2D(500, 250), Viewport::get().getCenterInWorldPos());

    ASSERT_TRUE(runFramesUntil([] { return controller().isOperating(); }, 5));
    // The interface fades in by its style's alpha, so full opacity shows that the fade has come to
    // its end.
    EXPECT_FLOAT_EQ(1.0f, ImGui::GetStyle().Alpha);
    runFrame();
    EXPECT_TRUE(drawnText().contains("The simulation could not be loaded.")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Simulation"));
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
}

TEST_F(MainLoopControllerTests, spaceRunsAndPausesTheSimulationAndConfirmsItOnTheOverlay)
{
    // Later tests rely on a paused world too, and the second press at the end leaves it paused
    // again.
    ASSERT_FALSE(SimulationFacade::get()->isSimulationRunning());
    pressKey(GLFW_KEY_SPACE);
    EXPECT_TRUE(SimulationFacade::get()->isSimulationRunning());
    EXPECT_TRUE(drawnText().contains("Run"));
    pressKey(GLFW_KEY_SPACE);
    EXPECT_FALSE(SimulationFacade::get()->isSimulationRunning());
    EXPECT_TRUE(drawnText().contains("Pause"));
}

// A run on a device without room for the world's growth stops at the time step that finds no memory: the world stays,
// paused, and the user is told why.
TEST_F(MainLoopControllerTests, aRunThatFindsNoMemoryStopsWithTheWorldKeptAndSaysWhy)
{
    auto facade = SimulationFacade::get();
    auto const worldBefore = facade->getSimulationData();
    // The order matters: the seeds are placed while there is room, and then the limit is drawn at
    // what is held, so the growth fails and not the placing.
    facade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    limitDeviceMemoryToWhatIsHeld();

    pressKey(GLFW_KEY_SPACE);
    // The result is kept and asserted two lines further down. An assertion here would leave the
    // test with the memory limit still set for the tests that follow.
    auto const told = runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, 60);
    GpuRuntime::testOnly_setMemoryCapacity(0);
    ASSERT_TRUE(told);
    runFrames(3);

    EXPECT_FALSE(facade->isSimulationRunning());
    EXPECT_TRUE(drawnText().contains("Simulation stopped")) << drawnText().describe();
    // The expected text is built from the current time step, so the step named in the log must be
    // the one at which the world now stands.
    EXPECT_TRUE(logSays(RunStoppedForMemory::describe(facade->getCurrentTimestep())));
    // The world began with 300 seeds, so any larger number proves that growth before the stop was
    // kept.
    EXPECT_GT(facade->getSimulationData()._objects.size(), 300u) << "the cells built before the stop are there";
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
    pressKey(GLFW_KEY_SPACE);
    EXPECT_TRUE(facade->isSimulationRunning()) << "the world runs on once there is room";
    pressKey(GLFW_KEY_SPACE);
    facade->setSimulationData(worldBefore);
}

// A replacement refused where the kept world finds no room to come back leaves it waiting outside the engine. Run, from
// the toolbar, the menu or its shortcut, and a single time step are then refused: the window shows why and goes on, the
// world waits on, and once there is room Run brings it back with its time step. Before, the refused Run left the frame
// and ended the program.
TEST_F(MainLoopControllerTests, runOrAStepOnAWorldWaitingForRoomIsRefusedWithTheWindowGoingOnAndRunsOnceThereIsRoom)
{
    auto facade = SimulationFacade::get();
    // The later calls create worlds at time step 0, so a few steps beforehand make it possible to
    // tell the kept world from a new one.
    facade->calcTimesteps(3);
    auto const timestep = facade->getCurrentTimestep();
    auto const parameters = facade->getSimulationParameters();
    limitDeviceMemoryToWhatIsHeld();
    // Runs after the replacement has failed and before the kept world returns. With a capacity of
    // 1 not even the old world fits, and that is what leaves it waiting.
    SimulationSessionService::testOnly_setBeforeBringBack([] { GpuRuntime::testOnly_setMemoryCapacity(1); });
    EXPECT_ANY_THROW(SimulationSessionService::get().replaceSimulation([&] { facade->newSimulation(0, {10000, 10000}, parameters); }));
    // The hook would otherwise also strike in later replacements, such as the one that ends the
    // test of the removing edits.
    SimulationSessionService::testOnly_setBeforeBringBack({});
    // Checked by hand and not with an assertion, as the limit has to be lifted before FAIL()
    // leaves the test.
    if (!facade->isWorldWaiting()) {
        GpuRuntime::testOnly_setMemoryCapacity(0);
        FAIL() << "the world did not wait";
    }

    struct Case
    {
        char const* name;
        std::function<void()> press;
    };
    for (auto const& [name, press] :
         {Case{"toolbar", [this] { clickText(IconPlay); }},
          Case{
              "menu",
              [this] {
                  // Hovering opens the menu and the frame draws its items; before that there is no
                  // "Run" entry to click.
                  hoverText("Simulation");
                  runFrame();
                  clickText("Run");
              }},
          Case{"shortcut", [this] { pressKey(GLFW_KEY_SPACE); }},
          Case{"single time step", [this] { clickText(IconStepForward); }}}) {
        // Pressing runs frames itself, so an exception could leave from the press, from the wait
        // or from the frames after it. Each of the three is guarded, so that a throw is reported
        // with the name of the case and the next case still runs.
        EXPECT_NO_THROW(press()) << name;
        EXPECT_NO_THROW(runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, 30)) << name;
        EXPECT_NO_THROW(runFrames(3)) << name;
        EXPECT_TRUE(GenericMessageDialog::get().isOpen()) << name;
        EXPECT_EQ(_SimulationFacade::WaitingWorldMessage, GenericMessageDialog::get().getMessage()) << name;
        EXPECT_TRUE(drawnText().contains("The world could not be brought back into the engine")) << name << drawnText().describe();
        EXPECT_TRUE(facade->isWorldWaiting()) << name;
        EXPECT_FALSE(facade->isSimulationRunning()) << name;
        // Neither a refused Run nor a refused single step may count as progress: the time step
        // stays at the value noted at the start.
        EXPECT_EQ(timestep, facade->getCurrentTimestep()) << name;
        clickText("OK");
        // Takes the pointer off the button or menu, which closes an open menu, so the next case
        // starts from the same screen.
        moveMouse(ImVec2{WindowWidth / 2.0f, WindowHeight / 2.0f});
        runFrames(3);
        EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << name;
    }

    // A capacity of 0 lifts the limit.
    GpuRuntime::testOnly_setMemoryCapacity(0);
    clickText(IconPlay);
    EXPECT_FALSE(facade->isWorldWaiting());
    EXPECT_TRUE(facade->isSimulationRunning());
    // The simulation is already running when this is read, so it may have moved past the noted
    // step, but it must not have started again below it.
    EXPECT_GE(facade->getCurrentTimestep(), timestep);
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
    pressKey(GLFW_KEY_SPACE);
    EXPECT_FALSE(facade->isSimulationRunning());
}

// The autosave of a world that stopped for memory, on a device that still has no room for the world beside its
// arrays: the world is written as it was kept and opens again with the time step of the stop.
TEST_F(MainLoopControllerTests, anAutosaveAfterAMemoryStopWritesTheWorldThatIsKept)
{
    auto facade = SimulationFacade::get();
    auto const worldBefore = facade->getSimulationData();
    // Arrays of their first size, which the seeds outgrow within a few time steps, whatever ran before.
    auto const worldSize = facade->getWorldSize();
    auto const parameters = facade->getSimulationParameters();
    facade->closeSimulation();
    facade->newSimulation(0, worldSize, parameters);
    facade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
    // Set after the seeds are in place, so the first growth of the arrays is what fails.
    limitDeviceMemoryToWhatIsHeld();
    pressKey(GLFW_KEY_SPACE);
    auto const told = runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, 60);
    // As in the tests above, the limit is lifted before the test is left.
    if (!told) {
        GpuRuntime::testOnly_setMemoryCapacity(0);
        FAIL() << "the run never stopped";
    }
    runFrames(3);
    clickText("OK");
    runFrames(3);
    // The run has stopped by now, so this value no longer moves and can be compared with the one
    // in the file.
    auto const stoppedAt = facade->getCurrentTimestep();
    auto& library = LocalLibraryController::get();
    auto const autosaveFolder = library.getMainFolder() / "Autosave";
    // Emptied first, so the one file counted below can only come from this autosave.
    std::filesystem::remove_all(autosaveFolder);

    library.autosaveNow();
    // The limit stays in force until saving has ended. Lifting it earlier would give the save the
    // very room it has to do without.
    auto const saved = runFramesUntil([&] { return !library.isSaving(); }, 120);
    GpuRuntime::testOnly_setMemoryCapacity(0);
    ASSERT_TRUE(saved);

    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << drawnText().describe();
    std::vector<std::filesystem::path> autosaves;
    // Iterating over a folder that does not exist throws. With this check a missing folder shows
    // up as zero autosaves in the assertion below.
    if (std::filesystem::exists(autosaveFolder)) {
        for (auto const& entry : std::filesystem::directory_iterator(autosaveFolder)) {
            if (entry.path().extension() == ".sim") {
                autosaves.push_back(entry.path());
            }
        }
    }
    ASSERT_EQ(1u, autosaves.size()) << drawnText().describe();
    SimulationDesc written;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(written, autosaves.front()));
    EXPECT_EQ(stoppedAt, written._timestep);
    EXPECT_GT(written._content._objects.size(), 300u) << "the cells built before the stop are there";
    std::filesystem::remove_all(autosaveFolder);
    facade->setSimulationData(worldBefore);
}

// A person edits a whole running world in edit mode, the world selected as an agent's select_area selects it, with
// the edits that remove its networks, each three times over: the cells that the seeds built since the selection was
// last rolled out belong to its networks and go with them, no connection is left to a removed cell, and the world
// runs on.
TEST_F(MainLoopControllerTests, removingEditsOfAWholeRunningWorldLeaveNoConnectionToARemovedCellAndTheWorldRunsOn)
{
    // One edit that removes the selected networks. leavesTheWorldEmpty tells the two outcomes
    // apart: deletion leaves no object, while the multiplier replaces the selection with its
    // copies.
    struct Case
    {
        char const* name;
        std::function<void()> edit;
        bool leavesTheWorldEmpty;
    };
    std::vector<Case> const cases = {
        {"the Delete key", [this] { pressKey(GLFW_KEY_DELETE); }, true},
        {"the multiplier's Build, two copies side by side",
         [] {
             // A reference to the widget's own parameters, so these assignments are what onBuild()
             // reads. Resetting them first drops values from earlier use. Two columns 500 apart in
             // one row put the second copy half a world away in a world 1000 wide.
             auto& grid = MultiplierWidget::get().getGridParameters();
             grid = {};
             grid._horizontalNumber = 2;
             grid._horizontalDistance = 500;
             grid._verticalNumber = 1;
             MultiplierWidget::get().onBuild();
         },
         false},
    };
    auto facade = SimulationFacade::get();
    auto const worldBefore = facade->getSimulationData();
    auto const worldSize = facade->getWorldSize();
    // ALT+E switches edit mode on, in which the Delete key acts on the selection. The same key at
    // the end switches it off.
    pressKey(GLFW_KEY_E, false, true);
    ASSERT_TRUE(SimulationInteractionController::get().isEditMode());
    pressKey(GLFW_KEY_SPACE);
    ASSERT_TRUE(facade->isSimulationRunning());
    for (auto const& testCase : cases) {
        for (int round = 0; round < 3; ++round) {
            // Every round needs seeds of its own, as a deletion leaves the world empty.
            facade->setSimulationData(createGrowingSeeds(300, 20, 4.5f));
            facade->setSelectionInArea({0, 0}, {static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)});
            // The selection was made directly on the engine, so the editor has to be told of it
            // before it can act on it.
            EditorState::get().updateSelection();
            auto const selectedAt = facade->getCurrentTimestep();
            // Twenty steps of growth after the selection produce cells that were not there when it
            // was made. With a selection at step 100, the edit comes at step 120 or later.
            ASSERT_TRUE(runFramesUntil([&] { return facade->getCurrentTimestep() >= selectedAt + 20; }, 60)) << testCase.name;

            testCase.edit();
            auto const editedAt = facade->getCurrentTimestep();
            // Waits for two things: that work started by the edit has ended, and that the world
            // has moved on by 20 steps, which a stopped simulation would not do.
            ASSERT_TRUE(runFramesUntil([&] { return !LongWorkController::get().isBusy() && facade->getCurrentTimestep() >= editedAt + 20; }, 60))
                << testCase.name << ", round " << round;
            EXPECT_TRUE(facade->isSimulationRunning()) << testCase.name;
            EXPECT_TRUE(facade->testOnly_isDataValid()) << testCase.name << ", round " << round;
            auto const world = facade->getSimulationData();
            EXPECT_EQ(testCase.leavesTheWorldEmpty, world._objects.empty()) << testCase.name << ", round " << round;
            // All ids are collected before any connection is looked at, because a connection may
            // lead to an object that comes later in the list.
            std::set<uint64_t> ids;
            for (auto const& object : world._objects) {
                ids.insert(object._id);
            }
            for (auto const& object : world._objects) {
                for (auto const& connection : object._connections) {
                    ASSERT_TRUE(ids.contains(connection._objectId)) << testCase.name << ": " << object._id << " is connected to a removed object";
                }
            }
        }
    }
    pressKey(GLFW_KEY_SPACE);
    pressKey(GLFW_KEY_E, false, true);
    // A new world of the same size gives back the arrays that the growth enlarged: the next test meets them as after a start.
    auto const timestep = facade->getCurrentTimestep();
    auto const parameters = facade->getSimulationParameters();
    // The time step is carried over into the new world, and the objects from before the test are
    // put back into it.
    SimulationSessionService::get().replaceSimulation([&] {
        facade->newSimulation(timestep, worldSize, parameters);
        facade->setSimulationData(worldBefore);
    });
}

// A kernel that fails resets the device, and the world on it is gone, whether the kernel trapped or its threads
// found no memory; the window tells it and goes on with an empty world of the same size instead of ending.
TEST_F(MainLoopControllerTests, aWorldLostWithTheDeviceIsToldAndAnEmptyWorldOfItsSizeTakesItsPlace)
{
    // Pairs a kernel with the cause that must be found in the log after it failed.
    struct Case
    {
        void (*kernel)();
        std::string loggedCause;
    };
    auto facade = SimulationFacade::get();
    // Casts to the implementation to reach the worker, whose loop offers a hook for tests that the
    // interface does not have.
    auto& worker = std::dynamic_pointer_cast<_SimulationFacadeImpl>(facade)->testOnly_getWorker();
    for (auto const& [kernel, loggedCause] :
         {Case{cudaTrapForTest, "A CUDA error occurred (cudaErrorLaunchFailure)"},
          Case{cudaRunOutOfMemoryForTest, "there was not enough memory for its threads (cudaErrorLaunchOutOfResources)"}}) {
        facade->setSimulationData(createGrowingSeeds(20, 20, 4.5f));
        // Taken while the world still exists. It is loaded after the loss to show that a flashback
        // does not go down with the device.
        SimulationFlashbackService::get().createFlashback();
        auto const worldSize = facade->getWorldSize();
        // Shared with the hook by value, so the flag lives as long as the hook does, and atomic
        // because the worker's loop calls the hook and not this test.
        auto failed = std::make_shared<std::atomic<bool>>(false);
        worker.testOnly_setLoopPassHook([failed, kernel] {
            // exchange() returns the former value: the first pass gets false and launches the
            // kernel, and later passes get true and do nothing. Without this the new world would
            // be lost again at once.
            if (!failed->exchange(true)) {
                checkForCudaError(GpuRuntime::launch("cudaFailForTest", kernel, 1, 1, nullptr));
                // Launches are asynchronous, so a failure inside the kernel may come to light only
                // when the device is synchronized.
                checkForCudaError(GpuRuntime::synchronizeDevice());
            }
        });

        pressKey(GLFW_KEY_SPACE);
        auto const told = runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, 60);
        // Taken out before the assertion, so that a failure here does not leave the hook in the
        // worker for the next tests.
        worker.testOnly_setLoopPassHook({});
        ASSERT_TRUE(told) << loggedCause;
        runFrames(3);

        EXPECT_TRUE(drawnText().contains("World lost")) << drawnText().describe();
        EXPECT_TRUE(logSays("the world is lost: ")) << loggedCause;
        EXPECT_TRUE(logSays(loggedCause));
        // Would throw if the worker still held the exception, so it shows that the loss has been
        // dealt with and will not come up a second time.
        EXPECT_NO_THROW(facade->rethrowWorkerException());
        EXPECT_EQ(worldSize, facade->getWorldSize());
        EXPECT_TRUE(facade->getSimulationData()._objects.empty());
        EXPECT_FALSE(facade->isSimulationRunning());
        SimulationFlashbackService::get().loadFlashback();
        EXPECT_FALSE(facade->getSimulationData()._objects.empty()) << "the flashback made before still holds the world that was lost";
        clickText("OK");
        runFrames(3);
        pressKey(GLFW_KEY_SPACE);
        EXPECT_TRUE(facade->isSimulationRunning()) << "the new world runs";
        pressKey(GLFW_KEY_SPACE);
    }
}

TEST_F(MainLoopControllerTests, altWSwitchesTheGenomeEditorOnAndOff)
{
    auto& window = GenomeEditorWindow::get();
    // Whether the editor is on depends on what ran before, so the test compares with the state it
    // finds, and two presses bring that state back.
    auto wasOn = window.isOn();
    pressKey(GLFW_KEY_W, false, true);
    runFrames(2);
    EXPECT_NE(wasOn, window.isOn());
    if (window.isOn()) {
        EXPECT_TRUE(drawnText().contains("Genome editor")) << drawnText().describe();
    }
    pressKey(GLFW_KEY_W, false, true);
    runFrames(2);
    EXPECT_EQ(wasOn, window.isOn());
}

TEST_F(MainLoopControllerTests, aSeedFromTheGenomeEditorGetsTheColorChosenForTheEditingTools)
{
    EditorState::get().setColor(3);
    auto& window = GenomeEditorWindow::get();
    window.setOn(true);
    runFrame();
    // Its default place reaches beyond the small test window, where the seed buttons would be.
    ImGui::SetWindowPos("Genome editor", {0, 30});
    // Starting at y = 30 with the window height less 40, the editor ends 10 pixels above the lower
    // edge, so all its buttons can be clicked.
    ImGui::SetWindowSize("Genome editor", {WindowWidth, WindowHeight - 40.0f});
    runFrames(3);
    std::set<uint64_t> idsBefore;
    for (auto const& object : SimulationFacade::get()->getSimulationData()._objects) {
        idsBefore.insert(object._id);
    }
    auto seedlings = drawnText().findAll(GenomeEditorIcons::Seedling);
    ASSERT_EQ(3u, seedlings.size()) << "create seed, with energy, spawning point; the frame drew:\n" << drawnText().describe();
    // The icon occurs three times and the first is the plain seed button. The click goes to the
    // middle of its rectangle: from x = 100 to 120, that is 110.
    auto const& [seedMin, seedMax] = seedlings.front();
    clickAt({(seedMin.x + seedMax.x) / 2, (seedMin.y + seedMax.y) / 2});
    runFrames(2);
    auto objects = SimulationFacade::get()->getSimulationData()._objects;
    ASSERT_EQ(idsBefore.size() + 1, objects.size()) << drawnText().describe();
    // A world left by an earlier test need not keep its objects in the order they were made.
    auto seed = std::ranges::find_if(objects, [&](auto const& object) { return !idsBefore.contains(object._id); });
    ASSERT_NE(objects.end(), seed);
    EXPECT_EQ(3, seed->_color);
    // Takes the seed out again and puts colour and window back, as the following tests share this
    // world and editor.
    SimulationFacade::get()->removeSelectedObjects(false);
    EditorState::get().setColor(0);
    window.setOn(false);
    runFrames(2);
}

TEST_F(MainLoopControllerTests, shortcutsDoNothingWhileATextFieldHasTheKeyboard)
{
    textFieldWindow().init();
    MainLoopEntityRegistry::get().add(&textFieldWindow());
    runFrames(2);
    // The hint is clicked to give the field the keyboard, which is the condition that must silence
    // the shortcuts.
    clickText("type here");
    pressKey(GLFW_KEY_SPACE);
    // Outside a text field ALT+U would switch the interface off, so the interface still being on
    // shows that the keys went to the field.
    pressKey(GLFW_KEY_U, false, true);
    EXPECT_FALSE(SimulationFacade::get()->isSimulationRunning());
    ASSERT_TRUE(UiController::get().isOn());

    // A click into the world, 60 pixels above the lower edge, takes the keyboard away from the
    // field.
    clickAt(ImVec2{WindowWidth / 2.0f, WindowHeight - 60.0f});
    pressKey(GLFW_KEY_X, false, true);
    EXPECT_FALSE(NotificationOverlay::get().isOn()) << "with the text field left, ALT+X acts again";
    pressKey(GLFW_KEY_X, false, true);
    EXPECT_TRUE(NotificationOverlay::get().isOn());
    // The window stays registered for the rest of the run, so it is switched off to keep it off
    // the screen of later tests.
    textFieldWindow().setOn(false);
}

TEST_F(MainLoopControllerTests, theFolderButtonOfATextFieldChoosesAFolderInTheFileDialogAndWritesItIntoTheField)
{
    auto subfolder = workingFolder() / "chosen";
    std::filesystem::create_directories(subfolder);
    folderFieldWindow().init();
    // The dialog starts at the folder in the field. From "chosen", one step up leads to the
    // working folder, a different value, so the check cannot pass on the text that was there
    // before.
    folderFieldWindow().setFolder(subfolder.string());
    MainLoopEntityRegistry::get().add(&folderFieldWindow());
    runFrames(2);
    clickText(FolderIcon);
    runFrames(2);
    ASSERT_TRUE(drawnText().contains("Select directory")) << drawnText().describe();
    clickText("Up");
    runFrame();
    clickText("Select");
    runFrames(2);
    // Compared as paths and not as strings, as the dialog decides how the text is written.
    EXPECT_EQ(workingFolder(), std::filesystem::path(folderFieldWindow().getFolder()));
    folderFieldWindow().setOn(false);
    runFrames(2);
}

TEST_F(MainLoopControllerTests, hoveringAMenuOpensItWithShortcutTextsCheckMarksAndDisabledItems)
{
    runFrame();
    hoverText("View");
    runFrame();
    EXPECT_TRUE(drawnText().contains("Message overlay"));
    EXPECT_TRUE(drawnText().contains("ALT+X"));
    clickText("Message overlay");
    EXPECT_FALSE(NotificationOverlay::get().isOn());
    EXPECT_TRUE(drawnText().contains("Message overlay")) << "a toggle leaves the menu open";
    clickText("Message overlay");
    EXPECT_TRUE(NotificationOverlay::get().isOn());

    moveMouse(ImVec2{WindowWidth / 2.0f, WindowHeight / 2.0f});
    runFrames(2);
    EXPECT_FALSE(drawnText().contains("Message overlay")) << "leaving the menu closes it";

    hoverText("Simulation");
    runFrame();
    EXPECT_TRUE(drawnText().contains("CTRL+N"));
    // Pressed while the menu is still open, to show that the shortcut works there and that its
    // dialog does not end up behind the menu.
    pressKey(GLFW_KEY_N, true);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("New simulation")) << "the shortcut's dialog comes in front of the open menu";
    EXPECT_FALSE(drawnText().contains("CTRL+N")) << "and the menu closes";
    clickText("Cancel");
    moveMouse(ImVec2{WindowWidth / 2.0f, WindowHeight / 2.0f});
    runFrames(3);
    EXPECT_FALSE(drawnText().contains("New simulation"));
}

// A person who reaches for the window's close button with a menu open still gets the question.
TEST_F(MainLoopControllerTests, aCloseRequestWhileAMenuIsOpenAsksTheExitQuestion)
{
    for (auto const* menu : {"View", "Simulation", "Settings"}) {
        runFrame();
        hoverText(menu);
        runFrames(2);
        // One of these entries is enough to tell that a menu is open. Without this check the close
        // request might be tried with no menu at all.
        ASSERT_TRUE(drawnText().contains("Render UI") || drawnText().contains("Save on exit") || drawnText().contains("Save picture")) << menu;
        glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE);
        runFrames(3);
        ASSERT_TRUE(drawnText().contains("Do you really want to terminate the program?")) << menu << ":\n" << drawnText().describe();
        clickText("Cancel");
        runFrames(3);
        EXPECT_TRUE(controller().isOperating()) << menu;
        EXPECT_FALSE(drawnText().contains("Do you really want to terminate the program?")) << menu;
        moveMouse(ImVec2{WindowWidth / 2.0f, WindowHeight / 2.0f});
        runFrames(2);
    }
}

TEST_F(MainLoopControllerTests, altBSwitchesTheBrowserOnAndOffAndItsRefreshFailureIsShown)
{
    ASSERT_FALSE(BrowserWindow::get().isOn()) << "the tests keep the browser closed";
    pressKey(GLFW_KEY_B, false, true);
    EXPECT_TRUE(BrowserWindow::get().isOn());
    // The refresh runs beside the frames, so the message is waited for and not expected after a
    // fixed number of them.
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Failed to retrieve browser data. Please try again."); }))
        << "switching the browser on refreshes it, and the server is unreachable";
    EXPECT_TRUE(BrowserController::get().getRefreshError().has_value());
    // The browser's status line tells it in the frame the refresh fails, the message a frame later.
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("OK"); }, 5));
    clickText("OK");
    runFrames(3);
    pressKey(GLFW_KEY_B, false, true);
    EXPECT_FALSE(BrowserWindow::get().isOn());

    // The menu bar shows this text for a world without a name, so the test needs a world that has
    // not been named.
    clickText("<unnamed simulation>");
    EXPECT_TRUE(BrowserWindow::get().isOn()) << "the name in the menu bar opens the browser";
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Failed to retrieve browser data. Please try again."); }));
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("OK"); }, 5));
    clickText("OK");
    runFrames(3);
    BrowserWindow::get().setOn(false);
    runFrames(2);
}

// Compares addresses, so an area served by a second instance or by another class would be noticed
// even if it behaved alike.
TEST_F(MainLoopControllerTests, eachAreaIsRegisteredWithItsOwnImplementation)
{
    struct Case
    {
        char const* area;
        void const* registered;
        void const* implementation;
    };
    for (auto const& [area, registered, implementation] : {
             // The cast to the area's base comes before the conversion to void const*. In a class
             // with several bases, a base can lie at another address than the object, and
             // comparing the object's own address would then fail for the right instance.
             Case{"browser", &BrowserArea::get(), static_cast<_BrowserArea const*>(&BrowserWindow::get())},
             Case{"browser handlers", &BrowserHandlers::get(), static_cast<_BrowserHandlers const*>(&BrowserHandlersImpl::get())},
             Case{"console mode", &ConsoleModeArea::get(), static_cast<_ConsoleModeArea const*>(&ConsoleModeController::get())},
             Case{"editor", &EditorArea::get(), static_cast<_EditorArea const*>(&EditorAreaImpl::get())},
             Case{"genome editor", &GenomeEditorArea::get(), static_cast<_GenomeEditorArea const*>(&GenomeEditorWindow::get())},
             Case{"inspector", &InspectorArea::get(), static_cast<_InspectorArea const*>(&InspectionController::get())},
             Case{"main loop", &MainLoopArea::get(), static_cast<_MainLoopArea const*>(&MainLoopController::get())},
         }) {
        EXPECT_EQ(implementation, registered) << area;
    }
}

TEST_F(MainLoopControllerTests, altESwitchesEditModeAndAClickIntoTheViewEndsAParameterEditorsPositionPicking)
{
    auto& areas = EditorArea::get();
    auto const& interaction = SimulationInteractionController::get();
    ASSERT_FALSE(interaction.isEditMode());
    // The key press at the end of each pass switches edit mode, so the first pass runs without it,
    // the second with it, and it is off again after the loop.
    for (bool editMode : {false, true}) {
        EXPECT_EQ(editMode, interaction.isEditMode());
        areas.setPositionPickMode(true);
        ImVec2 viewCenter{WindowWidth / 2.0f, WindowHeight / 2.0f};
        moveMouse(viewCenter);
        runFrames(2);
        auto picked = areas.getWorldPositionUnderMouse();
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(Viewport::get().mapViewToWorldPosition({viewCenter.x, viewCenter.y}), *picked);
        // Noted before the click, since a click into the view can also zoom. An unchanged factor
        // shows that the click was used up by the picking.
        auto zoom = Viewport::get().getZoomFactor();
        clickAt(viewCenter);
        EXPECT_FALSE(areas.isPositionPickMode()) << "edit mode " << editMode;
        EXPECT_FLOAT_EQ(zoom, Viewport::get().getZoomFactor()) << "the click that ends the picking zooms nowhere";
        pressKey(GLFW_KEY_E, false, true);
    }
    EXPECT_FALSE(interaction.isEditMode());
}

TEST_F(MainLoopExitTests, closingTheWindowAsksNamingTheUnsavedGenomesAndConfirmingKeepsThemAndSavesOnExit)
{
    auto name = editSelectedGenome("Typed before the exit");
    // "Cancel" comes first, to show that the program goes on and that a second close request asks
    // again. "OK" then confirms.
    for (auto const& answer : {"Cancel", "OK"}) {
        glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE);
        runFrames(3);
        EXPECT_TRUE(controller().isOperating());
        ASSERT_TRUE(drawnText().contains("Do you really want to terminate the program?"));
        EXPECT_TRUE(drawnText().contains("\"" + name + "\"")) << drawnText().describe();
        EXPECT_TRUE(drawnText().contains("has unsaved changes")) << drawnText().describe();
        EXPECT_TRUE(drawnText().contains("next start")) << drawnText().describe();
        clickText(answer);
        runFrames(3);
    }
    // Closing takes more than the confirming frame, as the world is saved first, so the files are
    // checked once the loop reports that it may end.
    ASSERT_TRUE(runFramesUntil([] { return controller().shouldClose(); }, 20));
    EXPECT_TRUE(autosaveLoads());
    EXPECT_EQ(std::vector<std::string>{name}, keptGenomeNames());
}

// A logout, a shutdown or Ctrl+C in the terminal: nobody is asked, the world is saved on exit.
TEST_F(MainLoopSignalTests, aTermSignalClosesWithoutAskingAndSavesOnExit)
{
    auto name = editSelectedGenome("Typed before the signal");
    // The handler has to be in place before the signal is raised, as the default action would end
    // the process.
    CloseSignals::install();
    raise(SIGTERM);
    ASSERT_TRUE(runFramesUntil([] { return controller().shouldClose(); }, 20));
    EXPECT_FALSE(drawnText().contains("Do you really want to terminate the program?"));
    EXPECT_TRUE(std::filesystem::exists(workingFolder() / "autosave" / "autosave.sim"));
    EXPECT_TRUE(logSays("Received SIGTERM: closing kivo as if its window were closed"));
    EXPECT_EQ(std::vector<std::string>{name}, keptGenomeNames());
    CloseSignals::remove();
}

// The frame ends half-drawn; what closing the window saves is saved all the same, and the report says where.
TEST_F(MainLoopErrorTests, anErrorThatLeavesTheMainLoopIsFollowedByTheSaveOfTheWorldAndTheGenomes)
{
    // Static because the registry goes on holding a pointer to it after the test has returned.
    static ThrowingEntity throwing;
    MainLoopEntityRegistry::get().add(&throwing);
    auto name = editSelectedGenome("Typed before the error");
    // Armed last, so that no frame before the expected one can fail.
    throwing.armed = true;
    EXPECT_THROW(runFrame(), std::bad_alloc);
    // The exception left windows open that the frame had begun. This closes them, so that
    // Render(), which also ends the frame, finds the stacks balanced.
    ImGui::ErrorCheckEndFrameRecover(nullptr);
    ImGui::Render();

    // Called as after an error that has left the main loop: no further frame is run, and the
    // returned text is what the user is told.
    auto report = controller().saveBeforeEnding();
    EXPECT_NE(std::string::npos, report.find("1 genome with unsaved changes is kept in " + unsavedGenomesFolder().string())) << report;
    EXPECT_NE(std::string::npos, report.find("The world is saved in " + (workingFolder() / "autosave" / "autosave.sim").string())) << report;
    EXPECT_TRUE(autosaveLoads());
    EXPECT_EQ(std::vector<std::string>{name}, keptGenomeNames());

    // With the file deleted, a second save would show itself by bringing it back. Both the report
    // and the folder must show that none took place.
    std::filesystem::remove(workingFolder() / "autosave" / "autosave.sim");
    EXPECT_EQ(std::string::npos, controller().saveBeforeEnding().find("The world")) << "the world is saved once";
    EXPECT_FALSE(std::filesystem::exists(workingFolder() / "autosave" / "autosave.sim"));
}

TEST_F(MainLoopEarlySignalTests, aSignalBeforeAWorldIsLoadedClosesWithoutWritingAnAutosave)
{
    CloseSignals::install();
    runFrame();
    ASSERT_EQ(State::Loading, controller().getScreenState());
    // raise() returns once the handler has run. The handler just notes the request, and the next
    // frame acts on it.
    raise(SIGINT);
    runFrame();
    EXPECT_TRUE(controller().shouldClose());
    EXPECT_TRUE(logSays("Received SIGINT: closing kivo as if its window were closed"));
    // On the logo screen there is no world yet, so closing must not leave a file behind that a
    // later start could take for a saved one.
    EXPECT_FALSE(std::filesystem::exists(workingFolder() / "autosave" / "autosave.sim"));
    CloseSignals::remove();
}
