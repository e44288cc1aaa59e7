/*
 * Saves the world through the save dialog while the genome editor previews 40 genes, then checks
 * that no message dialog opened, that the preview is still drawn and that one readable simulation
 * file was written. The suite starts the program once, and each test begins with it operating and
 * paused. The test drives the window as a user would, with frames run between inputs so that each
 * dialog is drawn before it is used.
 */
#include <filesystem>
#include <optional>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"
#include "Persister/Interface/SerializerService.h"

// The genome editor previews its genome in the preview world in every frame, beside the saves of the world. A save
// that crashed the program would end this process: the suite runs in a process of its own.
namespace
{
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

    class GenomePreviewSaveTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram();
            // The test reads drawn text and files, not the world's pixels, so the world view need
            // not be drawn.
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }

        void SetUp() override
        {
            MainLoopTest::SetUp();
            runUntilOperatingAndPaused();
        }
    };
}

TEST_F(GenomePreviewSaveTests, aSaveWhileTheEditorPreviewsManySandboxesOfALargeGenomeKeepsTheProgramAndThePreview)
{
    auto& editor = GenomeEditorWindow::get();
    editor.openTab(createGenomeOfSeparateGenes(40), true, true, std::nullopt);
    runFrame();
    // ImGui finds a window by its name and ignores the call if there is none yet, hence the frame
    // run before. With a window of 1024 x 640, the editor covers y from 30 to 630.
    ImGui::SetWindowPos("Genome editor", {0, 30});
    ImGui::SetWindowSize("Genome editor", {WindowWidth, WindowHeight - 40.0f});
    ASSERT_TRUE(runFramesUntil([this] { return drawnText().contains("gene indices: 0"); })) << drawnText().describe();

    pressKey(GLFW_KEY_S, true);
    ASSERT_TRUE(runFramesUntil([] { return SaveSimulationDialog::get().isOpen(); })) << drawnText().describe();
    runFrames(2);
    auto const nameField = findTextCenter("Simulation name");
    ASSERT_TRUE(nameField) << drawnText().describe();
    typeOver(*nameField, "beside the preview");
    runFrames(2);
    clickText(SaveLabel);
    // Both conditions are needed: if the click had no effect, isSaving would be false at once, but
    // the open dialog keeps the wait going until it fails at its limit.
    auto const saved = runFramesUntil([] { return !LocalLibraryController::get().isSaving() && !SaveSimulationDialog::get().isOpen(); }, 60);
    ASSERT_TRUE(saved) << drawnText().describe();
    runFrames(10);

    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("gene indices: 0")) << "the preview goes on after the save:\n" << drawnText().describe();
    auto savedFiles = 0;
    for (auto const& entry : std::filesystem::recursive_directory_iterator(LocalLibraryController::get().getMainFolder())) {
        SimulationDesc written;
        // The extension is tested first, so other files are not parsed. A .sim file that cannot be
        // read back does not count as saved.
        if (entry.path().extension() == ".sim" && SerializerService::get().deserializeSimulationFromFile(written, entry.path())) {
            ++savedFiles;
        }
    }
    EXPECT_EQ(1, savedFiles);
}
