/*
 * Replaces the world while the genome preview is paused, once through the window and once through
 * a tool call to the MCP server, and checks that the preview's sandboxes grow again. Both tests
 * share one sequence: grow, pause, replace, play, count the grown cells, then pause and step
 * forward and back. A changed session id, with no long work running, marks the replacement as
 * finished.
 */
#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <set>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <imgui.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/GenomeViews/GenomeViewIcons.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"
#include "McpTestClient.h"

// The preview world lives beside the world and is made anew with it: a preview that was paused while the world was
// replaced grows its sandboxes again when it runs. An exception out of a frame would end this process: the suite
// runs in a process of its own.
namespace
{
    // Two nodes per gene give two cells per grown creature, which the expected cell count relies
    // on.
    GenomeDesc createGenomeOfSeparateGenes(int numGenes)
    {
        GenomeDesc result;
        result._name = "separate genes";
        result._genes.resize(numGenes);
        for (auto& gene : result._genes) {
            gene._nodes.resize(2);
        }
        return result;
    }

    // Selects how replaceWorld acts. Either way has to lead to a new session id, because the
    // shared check waits for one.
    enum class Replacement
    {
        NewSimulationInTheWindow,
        ResizeByAnAgent,
    };

    class PreviewWorldReplacementTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram();
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }

        void SetUp() override
        {
            MainLoopTest::SetUp();
            runUntilOperatingAndPaused();
        }

        void openGenomeInEditor()
        {
            GenomeEditorWindow::get().openTab(createGenomeOfSeparateGenes(40), true, true, std::nullopt);
            // The editor window has to exist before ImGui can place it by name, so one frame is
            // run first.
            runFrame();
            ImGui::SetWindowPos("Genome editor", {0, 30});
            ImGui::SetWindowSize("Genome editor", {WindowWidth, WindowHeight - 40.0f});
        }

        bool runFramesUntilShown(std::string const& text)
        {
            return runFramesUntil([&] { return drawnText().contains(text); });
        }

        static uint64_t getPreviewTimestep() { return SimulationFacade::get()->getPreviewTimestep(); }

        // Of the creatures that the seeds built.
        static int countGrownCells()
        {
            auto const world = SimulationFacade::get()->getPreviewData();
            // Two passes: the ids of the creatures of generation 1 are collected first, then the
            // cells that carry one of these ids are counted. Cells of other generations, such as
            // the seeds, are left out.
            std::set<uint64_t> grown;
            for (auto const& creature : world._creatures) {
                if (creature._generation == 1) {
                    grown.insert(creature._id);
                }
            }
            return static_cast<int>(std::count_if(world._objects.begin(), world._objects.end(), [&](ObjectDesc const& object) {
                // The type is tested first, so getCellRef is called on cells only.
                return object.getObjectType() == ObjectType_Cell && grown.contains(object.getCellRef()._creatureId);
            }));
        }

        // Paused with its sandboxes grown, the world replaced, then run: the sandboxes grow again and step forward and back.
        void checkThePausedPreviewGrowsAgainAfter(Replacement replacement)
        {
            openGenomeInEditor();
            ASSERT_TRUE(runFramesUntilShown("Primary: 2 cells, gene indices: 0")) << drawnText().describe();
            clickText(GenomeViewIcons::Pause);
            // Taken before the replacement, as the wait below compares against the old id.
            auto const sessionId = SimulationFacade::get()->getSessionId();

            // A failed ASSERT inside this helper returns from the helper only and the check goes
            // on here. If the world was not replaced, the session id stays the same and the wait
            // below fails.
            replaceWorld(replacement);
            ASSERT_TRUE(runFramesUntil([&] { return SimulationFacade::get()->getSessionId() != sessionId && !LongWorkController::get().isRunning(); }))
                << "the world was replaced";
            // The preview stays paused for some frames beside the new world before it is run
            // again.
            runFrames(5);

            clickText(GenomeViewIcons::Play);
            runFrames(3);
            EXPECT_TRUE(runFramesUntilShown("Primary: 2 cells, gene indices: 0")) << drawnText().describe();
            // The drawn text alone does not show that all sandboxes grew. 40 genes of 2 nodes have
            // to give exactly 80 cells in some frame.
            EXPECT_TRUE(runFramesUntil([] { return countGrownCells() == 40 * 2; })) << "every sandbox grew its creature";

            clickText(GenomeViewIcons::Pause);
            // Read only after pausing, since the timestep moves on while the preview runs.
            auto const pausedAt = getPreviewTimestep();
            clickText(GenomeViewIcons::StepForward);
            // One step forward is 6 timesteps and one step back undoes it: paused at 100, the
            // preview goes to 106 and then back to 100.
            EXPECT_EQ(pausedAt + 6, getPreviewTimestep());
            clickText(GenomeViewIcons::StepBack);
            EXPECT_EQ(pausedAt, getPreviewTimestep());
            runFrames(2);
            EXPECT_TRUE(drawnText().contains("Primary: 2 cells, gene indices: 0")) << drawnText().describe();
        }

        void replaceWorld(Replacement replacement) { replacement == Replacement::NewSimulationInTheWindow ? newSimulationInTheWindow() : resizeByAnAgent(); }

        void newSimulationInTheWindow()
        {
            pressKey(GLFW_KEY_N, true);
            // The dialog has to be drawn before its OK button can be found and clicked.
            ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Adopt parameters"); })) << drawnText().describe();
            clickText("OK");
        }

        void resizeByAnAgent()
        {
            auto port = findFreePort();
            McpController::get().setPort(port);
            McpController::get().setServerEnabled(true);
            ASSERT_TRUE(McpController::get().isServerRunning());
            auto worldSize = SimulationFacade::get()->getWorldSize();
            // The call runs on a thread of its own because it blocks until the reply comes, while
            // this thread has to go on running frames. Port and size are captured by value, so the
            // thread shares no locals with this one.
            auto answer = std::async(std::launch::async, [port, worldSize] {
                // Both sides grow by different amounts: a world of 1000 x 500 would become 1050 x
                // 520.
                return McpClient(port).callTool("resize_world", {{"width", worldSize.x + 50}, {"height", worldSize.y + 20}});
            });
            // A wait of zero milliseconds only polls the future, so the frames are not held up.
            EXPECT_TRUE(runFramesUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 120));
            // An exception thrown by the call on the other thread is rethrown here.
            auto reply = answer.get();
            EXPECT_NE(std::string::npos, reply.find("\"isError\":false")) << reply;
            McpController::get().setServerEnabled(false);
        }
    };
}

TEST_F(PreviewWorldReplacementTests, aPausedPreviewGrowsAgainAfterANewSimulationInTheWindow)
{
    checkThePausedPreviewGrowsAgainAfter(Replacement::NewSimulationInTheWindow);
}

TEST_F(PreviewWorldReplacementTests, aPausedPreviewGrowsAgainAfterAnAgentResizedTheWorld)
{
    // The reply is already in hand when the shared check starts to wait for the new session.
    checkThePausedPreviewGrowsAgainAfter(Replacement::ResizeByAnAgent);
}
