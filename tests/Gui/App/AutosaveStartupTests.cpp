/*
 * Starts the program on working folders prepared in different ways and checks which world, message
 * and genome tabs it comes up with. Each suite hands setUpProgram a callback that lays out files
 * in the folder, so the state on disk is fixed before start-up reads it. The tests then run frames
 * until the controller reports that it is operating, and look at the facade, the message dialog,
 * the editor's tabs and the drawn text. The world's size tells the sources apart: 320 x 200 is the
 * demo world, 1000 x 500 is what comes up behind the unreadable autosave.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/GenomeEditor/UnsavedGenomeFiles.h"
#include "Gui/Windows/SimulationView.h"
#include "MainLoopTest.h"

// The first simulation comes from the autosave file. Each suite is one program run, so ctest starts each
// in a process of its own (see CMakeLists.txt).
namespace
{
    using State = MainLoopController::ScreenState;

    std::string readFile(std::filesystem::path const& path)
    {
        std::ifstream stream(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path autosaveFile()
    {
        return MainLoopTest::workingFolderForTests() / "autosave" / "autosave.sim";
    }

    // Written by the suite's set-up and compared in full by the test, so a changed, shortened or
    // overwritten file shows up as a difference.
    auto const CorruptContent = std::string("this is no simulation file");

    class ReadableAutosaveTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram([](std::filesystem::path const& folder) {
                std::filesystem::create_directories(folder / "autosave");
                // The demo world stands under the autosave's name here, so its size of 320 x 200
                // together with the name autosave.sim on the overlay shows where the world came
                // from.
                std::filesystem::copy_file(KIVO_DEMO_WORLD, folder / "autosave" / "autosave.sim");
            });
            // Switches off only the picture of the world. The overlay and the dialogs are still
            // drawn, and the tests read their text.
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }
    };

    class DemoWorldStartupTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            // Lays down no autosave, so start-up has to move on to the demo world.
            setUpProgram([](std::filesystem::path const& folder) {
                std::filesystem::create_directories(folder / "resources" / "demo");
                std::filesystem::copy_file(KIVO_DEMO_WORLD, folder / "resources" / "demo" / "demo-world.sim");
            });
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }
    };

    // The last run ended with two genomes that differed from their save points.
    class UnsavedGenomesStartupTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram([](std::filesystem::path const& folder) {
                std::vector<UnsavedGenome> genomes(2);
                for (int i = 0; i < 2; ++i) {
                    genomes[i].genome._name = "Kept " + std::to_string(i);
                    // The first genome gets 2 genes and the second 3, while both saved genomes are
                    // cut to 1 gene below. The counts therefore tell which tab came back and which
                    // of its two genomes is which. The saved genome is copied after the name is
                    // set, so the two differ in their genes alone.
                    genomes[i].genome._genes.resize(i + 2);
                    genomes[i].savedGenome = genomes[i].genome;
                    genomes[i].savedGenome._genes.resize(1);
                }
                UnsavedGenomeFiles::write(folder / "autosave" / "unsaved genomes", genomes);
            });
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }
    };

    class CorruptAutosaveTests : public MainLoopTest
    {
    protected:
        static void SetUpTestSuite()
        {
            setUpProgram([](std::filesystem::path const& folder) {
                std::filesystem::create_directories(folder / "autosave");
                // The stream is a temporary: it is destroyed at the end of the statement, which
                // flushes and closes the file before the program reads it.
                std::ofstream(folder / "autosave" / "autosave.sim", std::ios::binary) << CorruptContent;
            });
            SimulationView::get().setRenderSimulation(false);
        }
        static void TearDownTestSuite() { tearDownProgram(); }
    };
}

TEST_F(ReadableAutosaveTests, loadsTheAutosaveAndNamesItOnTheOverlayAfterTheFadeIn)
{
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 30));
    EXPECT_FALSE(GenericMessageDialog::get().isOpen());
    EXPECT_EQ(IntVector2D(320, 200), SimulationFacade::get()->getWorldSize()) << "the demo world's size";
    // One more frame after the wait, so that the drawn text comes from the operating screen.
    runFrame();
    EXPECT_TRUE(drawnText().contains("autosave.sim")) << drawnText().describe();
}

TEST_F(CorruptAutosaveTests, saysSoLoadsTheNextSourceAndKeepsTheFile)
{
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 30));
    runFrame();
    EXPECT_TRUE(GenericMessageDialog::get().isOpen());
    EXPECT_NE(std::string::npos, GenericMessageDialog::get().getMessage().find("could not be read"));
    EXPECT_NE(std::string::npos, GenericMessageDialog::get().getMessage().find("The simulation could not be loaded."));
    EXPECT_EQ(IntVector2D(1000, 500), SimulationFacade::get()->getWorldSize());

    // Appending with += adds no separator and gives autosave.sim.unreadable beside the original;
    // the / operator would name a file inside a folder called autosave.sim.
    auto copy = autosaveFile();
    copy += ".unreadable";
    EXPECT_EQ(CorruptContent, readFile(copy));
    EXPECT_EQ(CorruptContent, readFile(autosaveFile())) << "the failed load leaves the autosave file as it was";
}

TEST_F(DemoWorldStartupTests, withoutAutosaveAndServerTheDemoWorldRunsWithoutAnErrorMessage)
{
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 30));
    runFrame();
    EXPECT_EQ(IntVector2D(320, 200), SimulationFacade::get()->getWorldSize());
    EXPECT_TRUE(SimulationFacade::get()->isSimulationRunning());
    EXPECT_FALSE(GenericMessageDialog::get().isOpen()) << GenericMessageDialog::get().getMessage();
    EXPECT_TRUE(drawnText().contains("demo-world.sim")) << drawnText().describe();
}

TEST_F(UnsavedGenomesStartupTests, genomesKeptAtTheLastEndOpenAgainInPlaceOfTheStartingTabWithTheirMark)
{
    ASSERT_TRUE(runFramesUntil([] { return MainLoopController::get().isOperating(); }, 30));
    // A message may be open at this point and would lie over the editor. The frame before the
    // click puts its OK button among the drawn text, where clickText looks for it.
    if (GenericMessageDialog::get().isOpen()) {
        runFrame();
        clickText("OK");
    }
    runFrames(3);
    auto& editor = GenomeEditorWindow::get();
    EXPECT_TRUE(editor.isOn());
    auto const& tabs = editor.getTabs();
    // Fatal, because the loop below indexes both tabs. An additional starting tab would make the
    // count 3 and fail here too.
    ASSERT_EQ(2u, tabs.size()) << drawnText().describe();
    for (int i = 0; i < 2; ++i) {
        // The leading asterisk marks a tab whose genome differs from its saved one, which holds
        // for both: 2 genes against 1, and 3 against 1.
        EXPECT_EQ("* Kept " + std::to_string(i), tabs[i]->getTitle());
        EXPECT_EQ(static_cast<size_t>(i + 2), tabs[i]->getGenome()._genes.size());
        EXPECT_EQ(1u, tabs[i]->getSavedGenome()._genes.size());
    }
    EXPECT_TRUE(drawnText().contains("* Kept 1")) << drawnText().describe();
}
