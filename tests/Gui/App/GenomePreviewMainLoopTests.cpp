/*
 * Runs the genome editor's preview in the real main loop while the world is saved or replaced, and
 * checks that the preview survives. The shared fixture brings the program to the paused operating
 * state and opens a genome whose genes each grow in a sandbox of their own. The save test goes
 * through the dialog and reads the written file back. The replacement tests pass through one check
 * that pauses the preview, swaps the world in one of two ways, and then expects the sandboxes to
 * grow and step again.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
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
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/GenomeViews/GenomeViewIcons.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"
#include "McpTestClient.h"
#include "Persister/Interface/SerializerService.h"

// The genome editor previews its genome in the preview world in every frame, beside the saves of the world and its
// replacements, which make the preview world anew. A save or a replacement that crashed the program would end this
// process: each suite runs in a process of its own.
namespace
{
    // The label as the button draws it, icon included; the word alone could match other text in
    // the frame.
    auto const SaveLabel = "\xef\x83\x87  Save";

    // Genes of two nodes that build nothing: one sandbox per gene, each with a copy of the whole genome.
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

    // The program runs, paused, without drawing the world; the editor fills the window.
    class GenomePreviewMainLoopTest : public MainLoopTest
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
            // The base fixture's set-up comes first, since the wait below already runs frames.
            MainLoopTest::SetUp();
            runUntilOperatingAndPaused();
        }

        void openGenomeOfSeparateGenesInEditor(int numGenes)
        {
            GenomeEditorWindow::get().openTab(createGenomeOfSeparateGenes(numGenes), true, true, std::nullopt);
            // The editor has to be drawn once before ImGui can move and size it by name.
            runFrame();
            ImGui::SetWindowPos("Genome editor", {0, 30});
            ImGui::SetWindowSize("Genome editor", {WindowWidth, WindowHeight - 40.0f});
        }

        bool runFramesUntilShown(std::string const& text)
        {
            return runFramesUntil([&] { return drawnText().contains(text); });
        }
    };

    class GenomePreviewSaveTests : public GenomePreviewMainLoopTest
    {};

    // The two ways to replace the world: by the dialog in the window, on the test's own thread, or
    // by an MCP tool call from another thread while the main loop runs.
    enum class Replacement
    {
        NewSimulationInTheWindow,
        ResizeByAnAgent,
    };

    class PreviewWorldReplacementTests : public GenomePreviewMainLoopTest
    {
    protected:
        static uint64_t getPreviewTimestep() { return SimulationFacade::get()->getPreviewTimestep(); }

        // Of the creatures that the seeds built.
        static int countGrownCells()
        {
            // Works on one copy of the preview world: the first pass collects the ids of the
            // creatures of generation 1, the second counts the cells that belong to them. Cells of
            // the seeds themselves are left out.
            auto const world = SimulationFacade::get()->getPreviewData();
            std::set<uint64_t> grown;
            for (auto const& creature : world._creatures) {
                if (creature._generation == 1) {
                    grown.insert(creature._id);
                }
            }
            return static_cast<int>(std::count_if(world._objects.begin(), world._objects.end(), [&](ObjectDesc const& object) {
                // The type is checked first, so getCellRef is asked of cells only.
                return object.getObjectType() == ObjectType_Cell && grown.contains(object.getCellRef()._creatureId);
            }));
        }

        // Paused with its sandboxes grown, the world replaced, then run: the sandboxes grow again and step forward and back.
        void checkThePausedPreviewGrowsAgainAfter(Replacement replacement)
        {
            openGenomeOfSeparateGenesInEditor(40);
            ASSERT_TRUE(runFramesUntilShown("Primary: 2 cells, gene indices: 0")) << drawnText().describe();
            clickText(GenomeViewIcons::Pause);
            // Taken before the replacement, because a changed session id is the sign that a new
            // world is in place.
            auto const sessionId = SimulationFacade::get()->getSessionId();

            replaceWorld(replacement);
            // Both conditions are needed: the id shows that the world is a new one, the second
            // that no long work is still under way when the preview is clicked again.
            ASSERT_TRUE(runFramesUntil([&] { return SimulationFacade::get()->getSessionId() != sessionId && !LongWorkController::get().isRunning(); }))
                << "the world was replaced";
            runFrames(5);

            clickText(GenomeViewIcons::Play);
            runFrames(3);
            EXPECT_TRUE(runFramesUntilShown("Primary: 2 cells, gene indices: 0")) << drawnText().describe();
            // 40 genes of two nodes each make 40 sandboxes with two cells, so 80 cells. The drawn
            // text above covers just the gene with index 0; this count covers the rest.
            EXPECT_TRUE(runFramesUntil([] { return countGrownCells() == 40 * 2; })) << "every sandbox grew its creature";

            clickText(GenomeViewIcons::Pause);
            // Read after the pause, when the preview stands still. One step forward moves it by 6
            // time steps, and one step back has to land on exactly this value.
            auto const pausedAt = getPreviewTimestep();
            clickText(GenomeViewIcons::StepForward);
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
            // Waits for a text of the dialog before clicking, so that OK is the dialog's button.
            ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("Adopt parameters"); })) << drawnText().describe();
            clickText("OK");
        }

        void resizeByAnAgent()
        {
            auto port = findFreePort();
            // The port is set before the server is enabled, so that it starts on the free one.
            McpController::get().setPort(port);
            McpController::get().setServerEnabled(true);
            ASSERT_TRUE(McpController::get().isServerRunning());
            auto worldSize = SimulationFacade::get()->getWorldSize();
            // The tool call blocks until its reply arrives, while the frames have to go on for the
            // resize to be carried out, so the call gets a thread of its own. Port and size are
            // captured by value and stay valid there.
            auto answer = std::async(std::launch::async, [port, worldSize] {
                return McpClient(port).callTool("resize_world", {{"width", worldSize.x + 50}, {"height", worldSize.y + 20}});
            });
            // A wait of 0 ms only polls the future, so each check lets the next frame run.
            EXPECT_TRUE(runFramesUntil([&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 120));
            auto reply = answer.get();
            // A tool's failure is reported inside the reply, so the call returning is not enough;
            // the flag in the text has to be false.
            EXPECT_NE(std::string::npos, reply.find("\"isError\":false")) << reply;
            McpController::get().setServerEnabled(false);
        }
    };
}

TEST_F(GenomePreviewSaveTests, aSaveWhileTheEditorPreviewsManySandboxesOfALargeGenomeKeepsTheProgramAndThePreview)
{
    openGenomeOfSeparateGenesInEditor(40);
    // The save must start while the preview is already showing its sandboxes, otherwise the two
    // would not run beside each other.
    ASSERT_TRUE(runFramesUntilShown("gene indices: 0")) << drawnText().describe();

    pressKey(GLFW_KEY_S, true);
    ASSERT_TRUE(runFramesUntil([] { return SaveSimulationDialog::get().isOpen(); })) << drawnText().describe();
    runFrames(2);
    // The position comes from the label's drawn text, and typeOver then works on the field at that
    // place.
    auto const nameField = findTextCenter("Simulation name");
    ASSERT_TRUE(nameField) << drawnText().describe();
    typeOver(*nameField, "beside the preview");
    runFrames(2);
    clickText(SaveLabel);
    // The dialog closing and the save ending are separate events; the folder is read only after
    // both.
    auto const saved = runFramesUntil([] { return !LocalLibraryController::get().isSaving() && !SaveSimulationDialog::get().isOpen(); }, 60);
    ASSERT_TRUE(saved) << drawnText().describe();
    // Gives a late error message or a broken preview some frames to show before the checks.
    runFrames(10);

    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("gene indices: 0")) << "the preview goes on after the save:\n" << drawnText().describe();
    auto savedFiles = 0;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(LocalLibraryController::get().getMainFolder())) {
        SimulationDesc written;
        // Counts a file only if it can be read back as a simulation, so an incomplete one would
        // leave the count at 0. The extension is checked first, which keeps other files from being
        // parsed. The search is recursive, so the file may lie in a subfolder.
        if (entry.path().extension() == ".sim" && SerializerService::get().deserializeSimulationFromFile(written, entry.path())) {
            ++savedFiles;
        }
    }
    EXPECT_EQ(1, savedFiles);
}

TEST_F(PreviewWorldReplacementTests, aPausedPreviewGrowsAgainAfterANewSimulationInTheWindow)
{
    checkThePausedPreviewGrowsAgainAfter(Replacement::NewSimulationInTheWindow);
}

TEST_F(PreviewWorldReplacementTests, aPausedPreviewGrowsAgainAfterAnAgentResizedTheWorld)
{
    checkThePausedPreviewGrowsAgainAfter(Replacement::ResizeByAnAgent);
}
