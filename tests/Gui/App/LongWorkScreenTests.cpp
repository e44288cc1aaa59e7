/*
 * Holds a piece of work open on its own thread with a promise while the main loop is driven frame
 * by frame, and checks what is drawn, what stays open and what is put off until the work ends. A
 * test starts the work with startHeldWork(), lets frames pass and acts as a user would, then calls
 * release() and runs frames until the controller is no longer busy. The end handler counts in
 * _ends and stores the failure in _error, so these two tell whether and how the held work
 * finished. The tests of a suite share one program, so they close the dialogs they opened, and
 * TearDown() lets go of work that is still held.
 */
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <new>
#include <optional>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "ConsoleUi/CloseSignals.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/Control/NewSimulationDialog.h"
#include "Gui/Dialogs/ExitDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "MainLoopTest.h"
#include "Persister/Interface/SerializerService.h"

// Long work runs on a thread of its own while the main loop goes on: frames keep coming with the world as it was
// and the work's progress, no window runs meanwhile, and a close request or signal is taken up once the work ended.
namespace
{
    // Starts every test from a paused world with a block below the middle, which gives
    // showsTheBlock() something to look for. The two suites derived from it inherit the static
    // set-up, so each of them starts and ends the program for itself.
    class LongWorkScreenTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite() { setUpProgram(); }
        static void TearDownTestSuite() { tearDownProgram(); }

        void SetUp() override
        {
            MainLoopTest::SetUp();
            runUntilOperatingAndPaused();
            placeBlockBelowMiddle();
            runFrames(3);
        }

        void TearDown() override
        {
            // The release comes first: a test that stopped at a failed assertion leaves its work
            // blocked on the future, and blocked work cannot finish.
            release();
            LongWorkController::get().finish();
            // The controller outlives the test, so a wait changed by one test, as the flashback
            // test sets it to 0, would otherwise carry over to the next.
            LongWorkController::get().setWaitInFrameMs(LongWorkController::WaitInFrameMs);
            runFrames(3);
            MainLoopTest::TearDown();
        }

        static constexpr auto Description = "Working on the world for a test ...";

        // Work that runs until the test releases it; the end is noted, then atEnd runs.
        void startHeldWork(std::function<void()> const& inWork = {}, std::function<void()> const& atEnd = {})
        {
            // A promise can be fulfilled once, so each call takes a new one, which lets a test
            // hold work several times. The earlier work must have been released by then: replacing
            // an unfulfilled promise makes its future ready and would wake that work early.
            _gate = std::promise<void>();
            _released = false;
            // Counts per held work: in a test that has already seen an end, the next release
            // brings this to 1 again, not to 2.
            _ends = 0;
            // share() turns the move-only future into a copyable one, so the lambda that captures
            // it can be copied as well. The work holds its own reference to the shared state and
            // does not touch _gate from its thread.
            LongWorkController::get().start(
                Description,
                [future = _gate.get_future().share(), inWork](LongWorkProgress& progress) {
                    progress.setStep("held by the test");
                    future.wait();
                    // Runs after the release, still as part of the work, so an exception or time
                    // steps in it belong to the work and happen at a moment the test chooses. An
                    // empty std::function must be skipped, as calling it throws.
                    if (inWork) {
                        inWork();
                    }
                },
                [this, atEnd](std::optional<std::string> const& error) {
                    ++_ends;
                    _error = error;
                    // The count and the error are noted before this runs, so a callback that opens
                    // a dialog already finds the end recorded.
                    if (atEnd) {
                        atEnd();
                    }
                });
        }

        void release()
        {
            // Fulfilling a promise twice throws, and TearDown() calls this again after a test that
            // has released its work itself.
            if (!_released) {
                _released = true;
                _gate.set_value();
            }
        }

        // Dimmed, the block is still drawn in colour.
        static bool showsTheBlock(PictureData const& window) { return showsBlockBelowMiddle(window, 60); }

        std::promise<void> _gate;
        // True while nothing is held, so the release in TearDown() does nothing for a test that
        // called no startHeldWork(), such as the flashback test.
        bool _released = true;
        int _ends = 0;
        // Empty when the work ended without an exception, otherwise the text that the controller
        // passed to the end handler.
        std::optional<std::string> _error;
    };

    // A close signal ends the program: a suite of its own runs in a process of its own.
    class LongWorkSignalTests : public LongWorkScreenTests
    {};

    // Many rounds of work: a process of its own, within its own time.
    class LongWorkDialogTests : public LongWorkScreenTests
    {};
}

// Follows one held work through its states: queued after the first frame, running after the
// second, shown with its description and step in the frames that follow, and gone from the screen
// two frames after its end.
TEST_F(LongWorkScreenTests, framesGoOnWithTheWorldAndTheProgressWhileNoWindowRuns)
{
    ASSERT_TRUE(drawnText().contains("Temporal control")) << "the windows run before the work";
    startHeldWork();
    runFrame();
    EXPECT_TRUE(LongWorkController::get().isQueued()) << "a whole frame is drawn first, for the backdrop";
    runFrame();
    EXPECT_TRUE(LongWorkController::get().isRunning());

    for (int frame = 0; frame < 10; ++frame) {
        runFrame();
    }
    EXPECT_TRUE(drawnText().contains(Description)) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("held by the test")) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("Temporal control")) << "no window runs while the work has the world";
    // The returned picture is put to the same predicate again, so the expectation rests on a
    // picture that shows the block and not on the search having come back.
    EXPECT_TRUE(showsTheBlock(runFramesUntilWindowShows(showsTheBlock))) << "the world is seen as it was";
    // The end handler has not run yet, which proves that everything above was drawn while the work
    // was still held.
    EXPECT_EQ(0, _ends);

    release();
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
    EXPECT_EQ(1, _ends);
    EXPECT_FALSE(_error.has_value());
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Temporal control")) << "the windows are back";
    EXPECT_FALSE(drawnText().contains(Description));
}

TEST_F(LongWorkScreenTests, workThatEndsWithinTheWaitShowsNoScreenAndAFailureReachesItsEnd)
{
    // Started directly, because work from startHeldWork() cannot end before the test releases it.
    // The fixture is new for each test, so _ends counts from 0 here.
    LongWorkController::get().start(
        "Quick work ...",
        [](LongWorkProgress&) {},
        [this](auto const& error) {
            ++_ends;
            _error = error;
        });
    // The first frame leaves the work queued and the second starts it, so an end counted after two
    // frames fell into the starting frame.
    runFrames(2);
    EXPECT_EQ(1, _ends) << "ended within the frame that started it";
    EXPECT_FALSE(drawnText().contains("Quick work ...")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Temporal control"));

    // The exception leaves the work on its own thread; it must arrive as text in the end handler
    // instead of ending the process, and the handler must still run exactly once.
    startHeldWork([] { throw std::runtime_error("the world could not be rebuilt"); });
    runFrames(3);
    release();
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
    EXPECT_EQ(1, _ends);
    EXPECT_EQ(std::optional<std::string>("the world could not be rebuilt"), _error);

    // What std::bad_alloc says of itself depends on the standard library, so a sentence of the
    // controller's own is expected here, unlike the runtime_error above, whose text is passed on
    // as it is.
    startHeldWork([] { throw std::bad_alloc(); });
    runFrames(3);
    release();
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
    EXPECT_EQ(std::optional<std::string>("The work could not be completed: there was not enough memory for it."), _error) << "never the library's text";
}

// Work asked for meanwhile, as a world read while a flashback is made, follows in the order asked.
TEST_F(LongWorkScreenTests, workAskedForWhileOtherWorkRunsFollowsIt)
{
    // Filled by the end handlers, so the order of its entries is the order in which the works
    // ended.
    std::vector<std::string> ends;
    startHeldWork();
    runFrames(3);
    ASSERT_TRUE(LongWorkController::get().isRunning());
    // The names are string literals, so the captured pointers stay valid however late the handlers
    // run.
    for (auto name : {"second", "third"}) {
        LongWorkController::get().start(
            name, [](LongWorkProgress&) {}, [&ends, name](auto const&) { ends.emplace_back(name); });
    }
    runFrames(3);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(Description, LongWorkController::get().getDescription());

    // One release is enough, as the two works that follow are not held by the gate. Waiting until
    // the controller is no longer busy covers them too, not just the first.
    release();
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
    EXPECT_EQ(1, _ends);
    EXPECT_EQ((std::vector<std::string>{"second", "third"}), ends);
}

TEST_F(LongWorkScreenTests, closingTheWindowDuringTheWorkAsksOnceItHasEnded)
{
    startHeldWork();
    runFrames(3);
    // Sets the flag that the window's close button sets. It stays unanswered while the work is
    // held: five frames bring neither the question nor the end of the program.
    glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE);
    runFrames(5);
    EXPECT_FALSE(drawnText().contains("Do you really want to terminate the program?"));
    EXPECT_TRUE(MainLoopController::get().isOperating());

    release();
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Do you really want to terminate the program?"); }));
    // Cancelling keeps the program going, which the later tests of this process need.
    clickText("Cancel");
    runFrames(3);
    EXPECT_TRUE(MainLoopController::get().isOperating());
}

// Dear ImGui lets go of a popup in a frame that does not draw it: what a person has open comes back as it was, a
// message that came over a dialog first.
TEST_F(LongWorkScreenTests, aDialogAndAMessageOpenBeforeTheWorkAreOpenAfterItAsTheyWere)
{
    // The second argument of pressKey() holds CTRL.
    pressKey(GLFW_KEY_N, true);
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Adopt parameters"); })) << drawnText().describe();
    auto dialog = findWindow("New simulation");
    auto widthLabel = findTextCenter("Width");
    ASSERT_TRUE(dialog && widthLabel);
    // The input field is reached by its place: 60 pixels in from the dialog's left edge, at the
    // height of its label. With the dialog at x = 400 the click goes to x = 460.
    typeOver({dialog->pos.x + 60, widthLabel->y}, "321");
    // Looked up again after the typing, as this is the position that the dialog must still have
    // after the work.
    dialog = findWindow("New simulation");
    // Now two popups are stacked, the message above the dialog, and both have to come back in that
    // order.
    GenericMessageDialog::get().information("Error", "Failed to retrieve browser data. Please try again.");
    runFrames(3);
    ASSERT_TRUE(drawnText().contains("Failed to retrieve browser data."));

    startHeldWork();
    ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
    // The popups go undrawn for many frames, so what returns afterwards must have been restored
    // and cannot simply have stayed open.
    runFrames(10);
    EXPECT_FALSE(drawnText().contains("Failed to retrieve browser data."));
    release();
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
    runFrames(3);

    EXPECT_TRUE(drawnText().contains("Failed to retrieve browser data.")) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("Adopt parameters")) << "the dialog waits beneath the message";
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(drawnText().contains("Failed to retrieve browser data."));
    EXPECT_TRUE(drawnText().contains("Adopt parameters")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("321")) << "what was typed is kept";
    auto dialogAfter = findWindow("New simulation");
    ASSERT_TRUE(dialogAfter);
    EXPECT_EQ(dialog->pos.x, dialogAfter->pos.x);
    EXPECT_EQ(dialog->pos.y, dialogAfter->pos.y);
    // The dialog belongs to the whole program, so it is closed here for the tests that follow.
    clickText("Cancel");
    runFrames(3);
    EXPECT_FALSE(NewSimulationDialog::get().isOpen());
    EXPECT_FALSE(drawnText().contains("Adopt parameters"));
}

// Every window appears anew after the work, and Dear ImGui would bring each to the front in the order they are drawn.
TEST_F(LongWorkScreenTests, windowsLieAboveEachOtherAndKeepTheFocusAsBeforeTheWork)
{
    // Dear ImGui keeps its window list in drawing order, back to front. Active leaves out windows
    // not drawn in this frame, and the comparison with RootWindow leaves out child windows, which
    // are in the list too.
    auto controlWindowsBackToFront = [] {
        std::vector<std::string> result;
        for (auto window : ImGui::GetCurrentContext()->Windows) {
            if (window->Active && window->RootWindow == window && std::string(window->Name).find(" control") != std::string::npos) {
                result.emplace_back(window->Name);
            }
        }
        return result;
    };
    // The focus can lie in a child window, so the name of its root is compared. Without any
    // focused window the pointer is null and the name stays empty.
    auto focusedWindow = [] {
        auto window = ImGui::GetCurrentContext()->NavWindow;
        return window ? std::string(window->RootWindow->Name) : std::string();
    };
    // Two rounds with the opposite window in front. If the windows were merely stacked in the
    // order they are drawn, both rounds would end alike and one of them would fail.
    for (auto const& title : {"Temporal control", "Spatial control"}) {
        clickText(title);
        runFrames(3);
        auto orderBefore = controlWindowsBackToFront();
        auto focusedBefore = focusedWindow();
        ASSERT_EQ(2, orderBefore.size()) << testing::PrintToString(orderBefore);
        ASSERT_TRUE(orderBefore.back().starts_with(title));

        startHeldWork();
        ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
        runFrames(5);
        release();
        ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
        runFrames(3);

        EXPECT_EQ(orderBefore, controlWindowsBackToFront()) << title << " in front";
        EXPECT_EQ(focusedBefore, focusedWindow());
    }
}

// The exit question too: a click on its picture in the backdrop is no answer, and it still asks afterwards.
TEST_F(LongWorkScreenTests, theExitQuestionOpenBeforeTheWorkStillAsksAfterIt)
{
    glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE);
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Do you really want to terminate the program?"); }));
    // The place is noted while the button is drawn, because the click during the work goes to the
    // same spot in the backdrop. If that click counted as the answer, the program would close.
    auto ok = findTextCenter("OK");
    ASSERT_TRUE(ok);

    startHeldWork();
    ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
    clickAt(*ok);
    runFrames(3);
    release();
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
    runFrames(3);

    EXPECT_TRUE(MainLoopController::get().isOperating());
    EXPECT_TRUE(ExitDialog::get().isOpen());
    EXPECT_TRUE(drawnText().contains("Do you really want to terminate the program?")) << drawnText().describe();
    clickText("Cancel");
    runFrames(3);
    EXPECT_FALSE(ExitDialog::get().isOpen());
    EXPECT_TRUE(MainLoopController::get().isOperating());
}

// A window drawn over a modal dialog hides it while the dialog takes every click and key: the window would look alive
// and take nothing. A dialog that comes at the end of the work (as the warning after a download), while it runs, over
// another dialog or again after the first was answered is drawn in front of every window and takes its answer.
TEST_F(LongWorkDialogTests, aDialogThatComesAroundTheWorkIsDrawnInFrontAndTakesItsAnswer)
{
    auto const warning = "A more recent version";
    auto const question = "Open the world?";
    auto const exitQuestion = "Do you really want to terminate the program?";
    auto const dialogText = "Adopt parameters";
    // One way for a dialog to appear around the work: raise opens it, either from the end handler
    // or while the work is held, shownText proves it is drawn, and answer is the button that must
    // close it. beforeTheWork is set in the one case that has another dialog beneath.
    struct Case
    {
        std::string name;
        std::function<void()> raise;
        bool raisedAtTheEnd;
        std::string shownText;
        std::string answer;
        std::function<void()> beforeTheWork = {};
    };
    std::vector<Case> const cases = {
        {"a message at the end", [&] { GenericMessageDialog::get().informationWithMarkdown("Warning", warning); }, true, warning, "OK"},
        {"a message while the work runs", [&] { GenericMessageDialog::get().information("Warning", warning); }, false, warning, "OK"},
        {"a question at the end", [&] { GenericMessageDialog::get().yesNo("Open", question, [] {}); }, true, question, "No"},
        {"the exit question while the work runs",
         [] { glfwSetWindowShouldClose(WindowController::get().getWindow().window, GLFW_TRUE); },
         false,
         exitQuestion,
         "Cancel"},
        {"a message over a dialog",
         [&] { GenericMessageDialog::get().information("Warning", warning); },
         true,
         warning,
         "OK",
         [&] {
             pressKey(GLFW_KEY_N, true);
             // A failed assertion leaves just this lambda, so it is recorded and the round goes on
             // with what it finds.
             ASSERT_TRUE(runFramesUntil([&] { return drawnText().contains(dialogText); }));
         }},
    };
    // The list runs back to front, so the last match is the frontmost window. Tooltips are left
    // out, as they are drawn above a modal dialog without hiding it from the user.
    auto frontWindow = [] {
        ImGuiWindow* result = nullptr;
        for (auto window : ImGui::GetCurrentContext()->Windows) {
            if (window->Active && window->RootWindow == window && (window->Flags & ImGuiWindowFlags_Tooltip) == 0) {
                result = window;
            }
        }
        return result;
    };
    auto focusedWindowName = [] {
        auto window = ImGui::GetCurrentContext()->NavWindow;
        return window ? std::string(window->RootWindow->Name) : std::string();
    };
    for (auto const& testCase : cases) {
        for (int round = 1; round <= 2; ++round) {
            // The same assertions run ten times, five cases in two rounds each, so a failure has
            // to name its pass.
            SCOPED_TRACE(testCase.name + ", round " + std::to_string(round));
            if (testCase.beforeTheWork) {
                testCase.beforeTheWork();
            } else {
                // A window in front of where the dialog was, and a click into the world: no window has the keyboard.
                clickText("Temporal control");
                runFrames(3);
                clickAt({GuiTest::WindowWidth / 2.0f, 100});
                runFrames(3);
            }
            // Both branches of the conditional need one type, hence the explicit empty function;
            // startHeldWork() skips it at the end of the work.
            startHeldWork({}, testCase.raisedAtTheEnd ? testCase.raise : std::function<void()>{});
            ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
            runFrames(2);
            if (!testCase.raisedAtTheEnd) {
                testCase.raise();
                runFrames(2);
            }
            release();
            ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
            runFrames(3);

            ASSERT_TRUE(drawnText().contains(testCase.shownText)) << drawnText().describe();
            auto modal = ImGui::GetTopMostPopupModal();
            ASSERT_TRUE(modal);
            auto front = frontWindow();
            EXPECT_EQ(modal, front) << modal->Name << " lies beneath " << (front ? front->Name : "nothing");
            EXPECT_EQ(std::string(modal->Name), focusedWindowName()) << "the keyboard is the dialog's";
            clickText(testCase.answer);
            runFrames(3);
            EXPECT_FALSE(drawnText().contains(testCase.shownText)) << "answered";
            if (testCase.beforeTheWork) {
                ASSERT_TRUE(drawnText().contains(dialogText)) << "the dialog beneath comes back";
                clickText("Cancel");
                runFrames(3);
            }
            // No modal may be left, neither the one answered nor one beneath it, since it would
            // swallow the click on the window that follows.
            EXPECT_FALSE(ImGui::GetTopMostPopupModal());
            EXPECT_TRUE(MainLoopController::get().isOperating());

            clickText("Spatial control");
            runFrames(3);
            EXPECT_TRUE(focusedWindowName().starts_with("Spatial control")) << "the window takes clicks again: " << focusedWindowName();
        }
    }
}

// A flashback of the window's own button goes this way: with no wait, its work is seen running.
TEST_F(LongWorkScreenTests, aFlashbackIsTakenAndLoadedAsLongWork)
{
    auto facade = SimulationFacade::get();
    // The count is taken before the world is cleared and is what the loaded flashback must bring
    // back.
    auto objects = facade->getSimulationData()._objects.size();
    LongWorkController::get().setWaitInFrameMs(0);
    clickText("\uf030");
    ASSERT_TRUE(runFramesUntil([] { return LongWorkController::get().isRunning(); }));
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy(); }));
    ASSERT_TRUE(SimulationFlashbackService::get().flashbackExists());

    // With the world emptied, objects can come back from the flashback alone; otherwise the count
    // would match without any loading.
    facade->clear();
    runFrames(3);
    clickText("\uf0e2");
    // Not being busy is also true before the click has led to any work, so the wait asks for
    // objects in the world as well.
    ASSERT_TRUE(runFramesUntil([] { return !LongWorkController::get().isBusy() && SimulationFacade::get()->getSimulationData()._objects.size() > 0; }));
    EXPECT_EQ(objects, facade->getSimulationData()._objects.size());
}

TEST_F(LongWorkSignalTests, aCloseSignalDuringTheWorkSavesTheWorldTheWorkLeft)
{
    auto autosave = workingFolder() / "autosave" / "autosave.sim";
    // A file from an earlier run would satisfy the checks below. Removing a file that is not there
    // is no error.
    std::filesystem::remove(autosave);
    // The seven steps run after the release, so they are in the saved file only if the save waited
    // for the work.
    startHeldWork([] { SimulationFacade::get()->calcTimesteps(7); });
    runFrames(3);

    // Must come before raise(), as the default action of SIGTERM ends the process.
    CloseSignals::install();
    raise(SIGTERM);
    runFrames(5);
    EXPECT_FALSE(MainLoopController::get().shouldClose()) << "the work has the world";
    EXPECT_FALSE(std::filesystem::exists(autosave));
    // Read while the work is still held: if this is 3, the saved world has to be at time step 10.
    auto timestep = SimulationFacade::get()->getCurrentTimestep();
    release();
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().shouldClose(); }, 60));
    CloseSignals::remove();
    EXPECT_EQ(1, _ends);
    SimulationDesc saved;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(saved, autosave));
    EXPECT_EQ(timestep + 7, saved._timestep);
}
