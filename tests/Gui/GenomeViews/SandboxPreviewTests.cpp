/*
 * Runs the genome preview against a real simulation and checks how creatures grow in their
 * sandboxes, how pausing, stepping and restarting act, and how tabs take turns with the one
 * preview world. A test creates tabs from small genomes, gives each a preview and installs one as
 * window content through show; every further frame advances it. Results are read from the drawn
 * text, the tab's edit data and the preview world itself. All tabs of a test share the window's
 * edit data, which names the tab that owns the world and holds the cache of grown states. The cell
 * graph tests at the end add clicks on single cells and the zoom.
 */
#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "Engine/Interface/SimulationFacade.h"
#include "Gui/GenomeViews/GenomeViewIcons.h"
#include "Gui/GenomeViews/PreviewWidget.h"
#include "GuiTestHarness.h"
#include "LogRecorder.h"
#include "TestGuiAreas.h"

namespace
{
    // Gene 0 with the given number of nodes; with separatedNodes > 0 its last node builds gene 1 of that
    // many nodes as a creature of its own.
    GenomeDesc createGenome(int nodes, int separatedNodes = 0)
    {
        // With createGenome(5, 3), the five nodes of gene 0 form the primary creature and the
        // three nodes of gene 1 the secondary one. Without separated nodes there is one gene and
        // one creature kind.
        GenomeDesc result;
        GeneDesc body;
        body._nodes.resize(nodes);
        result._genes.emplace_back(body);
        if (separatedNodes > 0) {
            // Set on the gene inside the genome, as body has already been copied there and a
            // change to it would be lost. Gene 1 is appended just below, which makes the index
            // valid.
            result._genes[0]._nodes.back()._constructor = ConstructorGenomeDesc{._geneIndex = 1, ._separation = true};
            GeneDesc offspring;
            offspring._nodes.resize(separatedNodes);
            result._genes.emplace_back(offspring);
        }
        return result;
    }

    // Genes that build nothing: one creature kind per gene.
    GenomeDesc createGenomeOfSeparateGenes(size_t numGenes, int nodesPerGene)
    {
        GenomeDesc result;
        result._genes.resize(numGenes);
        for (auto& gene : result._genes) {
            gene._nodes.resize(nodesPerGene);
        }
        return result;
    }
}

// Each test gets its own small world, tabs and window data.
class SandboxPreviewTests : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The preview world depends on an open simulation, so one has to exist before the first
        // frame is drawn.
        _facade->newSimulation(0, {200, 100}, SimulationParameters());
    }

    void TearDown() override
    {
        // The content goes first, because its function would otherwise still run previews on the
        // simulation that is closed below.
        setContent({});
        TestGuiAreas::reset();
        _facade->closeSimulation();
        GuiTest::TearDown();
    }

    GenomeTabEditData createTab(GenomeDesc const& genome)
    {
        auto result = std::make_shared<_GenomeTabEditData>();
        // Ids count up from 1 and differ within a test, so the owner id in the window data tells
        // the tabs apart.
        result->id = ++_lastTabId;
        result->genome = genome;
        result->previewSpeed = 100;
        // Entering the tab here makes every later frame follow its genome, whether or not its
        // preview is the one shown.
        _tabs.push_back(result);
        return result;
    }

    // The preview of the tab fills the window; gene network shows the tab in the background instead. The tabs follow
    // their genomes before the preview, as a genome tab does.
    void show(PreviewWidget const& preview, bool inBackground = false)
    {
        // The preview handle is captured by value, as the function is called in frames long after
        // show has returned. A later call of show replaces it, which is how the tests switch tabs.
        setContent([this, preview, inBackground] {
            for (auto const& tab : _tabs) {
                tab->followGenomeChanges();
            }
            ImGui::SetNextWindowPos({0, 0});
            ImGui::SetNextWindowSize({static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)});
            ImGui::Begin("Owner", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
            if (inBackground) {
                preview->processInBackground();
            } else {
                preview->process();
            }
            ImGui::End();
        });
        // One frame runs at once, so callers can read the owner, the time step and the drawn text
        // right after show.
        runFrame();
    }

    // Growth takes a number of frames that the tests do not fix, so they wait for a text. The
    // frame runs before the check, so a text left over from before the call cannot count. After
    // maxFrames without a hit the result is false.
    bool runUntilShown(std::string const& text, int maxFrames = 1500)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            runFrame();
            if (drawnText().contains(text)) {
                return true;
            }
        }
        return false;
    }

    // Counts in the preview world, not in the drawn text. Cells carry only the id of their
    // creature, so the ids of the wanted generation are gathered first. Generation 0 holds the
    // planted seeds, generation 1 the creatures grown from them.
    int countCellsOfGeneration(int generation) const
    {
        auto content = _facade->getPreviewData();
        std::set<uint64_t> creatures;
        for (auto const& creature : content._creatures) {
            if (creature._generation == generation) {
                creatures.insert(creature._id);
            }
        }
        return static_cast<int>(std::count_if(content._objects.begin(), content._objects.end(), [&](ObjectDesc const& object) {
            // The type is tested first, so getCellRef is called on cells alone.
            return object.getObjectType() == ObjectType_Cell && creatures.contains(object.getCellRef()._creatureId);
        }));
    }

    SimulationFacadePtr _facade = SimulationFacade::get();
    // Shared by all previews of a test: the owner of the preview world, the cache and the
    // remembered choice of detailed simulation.
    GenomeWindowEditData _windowEditData = std::make_shared<_GenomeWindowEditData>();
    std::vector<GenomeTabEditData> _tabs;
    int _lastTabId = 0;
};

TEST_F(SandboxPreviewTests, theGenomeGrowsInOneSandboxPerCreatureKind)
{
    auto tab = createTab(createGenome(5, 3));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    EXPECT_EQ(tab->id, _windowEditData->previewOwnerTabId);
    EXPECT_TRUE(runUntilShown("Primary: 5 cells, gene indices: 0")) << drawnText().describe();
    // The second sandbox has its heading from the start; its cell count is awaited separately
    // below.
    EXPECT_TRUE(drawnText().contains("Secondary:")) << drawnText().describe();
    EXPECT_TRUE(runUntilShown("Secondary: 3 cells, gene indices: 1")) << drawnText().describe();
    EXPECT_EQ(2, preview->getPreviewDescs().size());
}

// One creature kind per gene, each sandbox with a copy of the whole genome: the preview world holds the first 99
// sandboxes and reads them back whole in every frame, and says what it leaves out.
TEST_F(SandboxPreviewTests, aGenomeOfMoreCreatureKindsThanThePreviewHoldsShowsTheFirstAndSaysSo)
{
    auto tab = createTab(createGenomeOfSeparateGenes(120, 2));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    runFrames(3);

    // The number of sandboxes is the limit here, not the room for genes: 120 copies of 120 genes
    // would be 14,400, below the 20,000 named in the next test.
    EXPECT_TRUE(drawnText().contains("Only the first 99 of 120 creatures are previewed")) << drawnText().describe();
    EXPECT_EQ(99, preview->getPreviewDescs().size());
    auto const world = _facade->getPreviewData();
    EXPECT_EQ(99, world._genomes.size());
    for (auto const& sandboxGenome : world._genomes) {
        // Leaving out creatures does not shorten the genome: each sandbox that is kept carries all
        // 120 genes.
        EXPECT_EQ(120, sandboxGenome._genes.size());
    }
}

// A genome of more genes than the preview has room for still grows its first creature, and the words say so.
TEST_F(SandboxPreviewTests, aGenomeOfMoreGenesThanThePreviewHasRoomForShowsItsFirstCreatureAndSaysWhy)
{
    // One gene above the limit, so even a single copy of the genome is larger than the room. The
    // first creature is shown all the same.
    auto tab = createTab(createGenomeOfSeparateGenes(MaxPreviewGenes + 1, 1));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    runFrames(2);

    EXPECT_TRUE(drawnText().contains(
        "Only the first of 20001 creatures is previewed: each holds a copy of the whole genome, whose 20,001 genes alone are more than the 20,000 for which "
        "the preview has room."))
        << drawnText().describe();
    EXPECT_EQ(1, preview->getPreviewDescs().size());
    EXPECT_TRUE(runUntilShown("Primary: 1 cells")) << drawnText().describe();
}

TEST_F(SandboxPreviewTests, aGenomeEditedWhilePausedIsRebuiltOnlyWhenThePreviewRunsAgain)
{
    auto tab = createTab(createGenome(3));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    runFrames(3);
    clickText(GenomeViewIcons::Pause);
    EXPECT_FALSE(tab->previewRunning);

    // The new genome has a second creature kind, so the word Secondary in the drawn text tells
    // whether the sandboxes have been rebuilt.
    tab->genome = createGenome(3, 2);
    runFrames(3);
    // The edit is only noted while the preview is paused; the flag stays set until running
    // resumes.
    EXPECT_TRUE(tab->previewRebuildPending);
    EXPECT_FALSE(drawnText().contains("Secondary")) << "no rebuild while paused";

    clickText(GenomeViewIcons::Play);
    runFrames(2);
    EXPECT_TRUE(tab->previewRunning);
    EXPECT_FALSE(tab->previewRebuildPending);
    EXPECT_TRUE(drawnText().contains("Secondary")) << drawnText().describe();
}

TEST_F(SandboxPreviewTests, stepsForwardAreUndoneByStepsBack)
{
    auto tab = createTab(createGenome(4));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    runFrames(10);
    clickText(GenomeViewIcons::Pause);
    // Read after pausing, since a running preview would move on between this reading and the first
    // step.
    auto const timestep = _facade->getPreviewTimestep();
    auto const world = _facade->getPreviewData();

    for (int step = 1; step <= 3; ++step) {
        clickText(GenomeViewIcons::StepForward);
        // One click advances 6 time steps, so three clicks end at 18 steps past the start.
        EXPECT_EQ(timestep + 6 * step, _facade->getPreviewTimestep());
    }
    for (int step = 1; step <= 3; ++step) {
        clickText(GenomeViewIcons::StepBack);
    }
    EXPECT_EQ(timestep, _facade->getPreviewTimestep());
    auto restored = _facade->getPreviewData();
    ASSERT_EQ(world._objects.size(), restored._objects.size());
    // Compared index by index, so the restored world must also list its objects in the same order.
    for (size_t index = 0; index < world._objects.size(); ++index) {
        EXPECT_EQ(world._objects[index]._pos, restored._objects[index]._pos);
    }

    // Three steps forward allow three steps back. The fourth finds nothing to return to and must
    // leave the time step alone.
    clickText(GenomeViewIcons::StepBack);
    EXPECT_EQ(timestep, _facade->getPreviewTimestep()) << "the history is empty";
}

TEST_F(SandboxPreviewTests, tabsShareThePreviewWorldAndEachContinuesFromItsOwnState)
{
    // Creatures of 6 and 2 cells, so the drawn cell count tells which tab's state is in the world.
    auto tabA = createTab(createGenome(6));
    auto tabB = createTab(createGenome(2));
    auto previewA = _PreviewWidget::create(_windowEditData, tabA);
    auto previewB = _PreviewWidget::create(_windowEditData, tabB);

    show(previewA);
    ASSERT_TRUE(runUntilShown("Primary: 6 cells")) << drawnText().describe();
    auto const timestepOfA = _facade->getPreviewTimestep();

    show(previewB);
    EXPECT_EQ(tabB->id, _windowEditData->previewOwnerTabId);
    EXPECT_LT(_facade->getPreviewTimestep(), timestepOfA) << "B starts from its own time step";
    ASSERT_TRUE(runUntilShown("Primary: 2 cells")) << drawnText().describe();

    show(previewA);
    EXPECT_EQ(tabA->id, _windowEditData->previewOwnerTabId);
    // Not an exact comparison, because show runs a frame and the continued preview may already
    // have advanced in it.
    EXPECT_GE(_facade->getPreviewTimestep(), timestepOfA);
    // Checked right after the single frame of show, with no waiting: a creature regrown from its
    // seed would not be complete yet.
    EXPECT_TRUE(drawnText().contains("Primary: 6 cells")) << "A continues with its grown creature\n" << drawnText().describe();
    EXPECT_EQ(6, countCellsOfGeneration(1));
}

TEST_F(SandboxPreviewTests, theBackgroundKeepsGrowingWithoutDrawing)
{
    auto tab = createTab(createGenome(4));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview, true);
    // Nothing is drawn that could be waited for, so the loop watches the world itself and gives up
    // after 1500 frames.
    for (int frame = 0; frame < 1500 && countCellsOfGeneration(1) < 4; ++frame) {
        runFrame();
    }
    EXPECT_EQ(4, countCellsOfGeneration(1));
    EXPECT_FALSE(drawnText().contains("Primary"));
    // The descriptions are kept up to date in the background as well, since other views read the
    // cells from them.
    EXPECT_EQ(1, preview->getPreviewDescs().size());
    EXPECT_EQ(4, preview->getPreviewDescs().front().cells.size());
}

TEST_F(SandboxPreviewTests, theDetailedSimulationRestartsFromNewSeedsAndIsRememberedForNewTabs)
{
    auto tab = createTab(createGenome(4));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    ASSERT_TRUE(runUntilShown("Primary: 4 cells")) << drawnText().describe();
    // Pausing first shows below that the switch itself sets the preview running again.
    clickText(GenomeViewIcons::Pause);
    auto const timestep = _facade->getPreviewTimestep();

    clickText(GenomeViewIcons::DetailedSimulation);
    EXPECT_TRUE(tab->detailSimulation);
    // The choice goes into the tab and into the window data that its tabs share.
    EXPECT_TRUE(_windowEditData->detailSimulation);
    EXPECT_TRUE(tab->previewRunning) << "a restart runs the preview";
    EXPECT_GE(_facade->getPreviewTimestep(), timestep) << "the time step counter goes on";
    // Four cells were grown before the click, so fewer now means that the old creature was not
    // carried over.
    EXPECT_LT(countCellsOfGeneration(1), 4) << "the sandbox starts from a new seed";
}

TEST_F(SandboxPreviewTests, atOnePercentSpeedEveryFrameStillComputesOneTimestep)
{
    auto tab = createTab(createGenome(3));
    tab->previewSpeed = 1;
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    // Read after the frame that show runs, so only the five frames below count.
    auto const timestep = _facade->getPreviewTimestep();
    runFrames(5);
    // A speed of 1 must not round down to zero steps, or the preview would stand still: five
    // frames give exactly five time steps.
    EXPECT_EQ(timestep + 5, _facade->getPreviewTimestep());
}

TEST_F(SandboxPreviewTests, aGenomeWithoutGenesLeavesThePreviewWorldEmptyAndTheToolbarWorking)
{
    auto tab = createTab(GenomeDesc());
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    runFrames(2);
    // No gene means no creature kind, so there is no sandbox, no seed and no description.
    EXPECT_TRUE(_facade->getPreviewData()._objects.empty());
    EXPECT_TRUE(preview->getPreviewDescs().empty());
    EXPECT_FALSE(drawnText().contains("Primary"));
    clickText(GenomeViewIcons::Pause);
    EXPECT_FALSE(tab->previewRunning);
    // The buttons act on the tab's state and need no sandbox; Restart also ends the pause.
    clickText(GenomeViewIcons::Restart);
    EXPECT_TRUE(tab->previewRunning);
}

TEST_F(SandboxPreviewTests, stepsPerSecondAreMeasuredAtMostEvery301Milliseconds)
{
    int64_t now = 1000000000;
    auto tab = createTab(createGenome(3));
    // The clock is replaced by a function that reads now by reference, so the test moves time
    // forward without waiting. Values are in nanoseconds: 300000000 is 300 ms.
    auto preview = _PreviewWidget::create(_windowEditData, tab, [&now] { return now; });
    show(preview);
    EXPECT_TRUE(drawnText().contains("TPS: 0")) << drawnText().describe();

    // One millisecond short of the interval, so the first reading must stay. All three frames see
    // the same time.
    now += 300000000;
    runFrames(3);
    EXPECT_TRUE(drawnText().contains("TPS: 0")) << "300 ms after the first reading";

    auto const timestepBefore = _facade->getPreviewTimestep();
    // 300 + 700 = 1000 ms have now passed since the first reading, so the next frame has to
    // measure anew.
    now += 700000000;
    runFrame();
    auto const steps = _facade->getPreviewTimestep() - timestepBefore;
    EXPECT_FALSE(drawnText().contains("TPS: 0")) << drawnText().describe();
    EXPECT_GE(steps, 1);
}

TEST_F(SandboxPreviewTests, theSettingsButtonOpensTheSettingsOfThisTab)
{
    // Starts empty, so the comparison at the end also fails when the button calls nothing.
    std::optional<int> openedFor;
    TestGuiAreas::get().genomeEditorServices.onOpenPreviewSettings = [&](GenomeWindowEditData const& windowEditData, GenomeTabEditData const& tabEditData) {
        EXPECT_EQ(_windowEditData, windowEditData);
        openedFor = tabEditData->id;
    };
    auto tab = createTab(createGenome(2));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    clickText(GenomeViewIcons::Settings);
    EXPECT_EQ(tab->id, openedFor);
}

// A new world comes with a new, empty preview world. Whichever tab is shown, paused or running, plants its
// sandboxes in it again; the cache keeps nothing of the world that is gone and no sandbox without its creature.
TEST_F(SandboxPreviewTests, afterANewWorldEveryTabGrowsItsSandboxesAgainAndTheCacheHoldsNoEmptyContent)
{
    auto tabA = createTab(createGenome(6));
    auto tabB = createTab(createGenome(3, 2));
    auto previewA = _PreviewWidget::create(_windowEditData, tabA);
    auto previewB = _PreviewWidget::create(_windowEditData, tabB);
    show(previewA);
    ASSERT_TRUE(runUntilShown("Primary: 6 cells")) << drawnText().describe();
    show(previewB);
    ASSERT_TRUE(runUntilShown("Secondary: 2 cells")) << drawnText().describe();
    // B stays paused and A hidden while the world is replaced, so both cases have to recover.
    clickText(GenomeViewIcons::Pause);

    _facade->newSimulation(0, {300, 100}, SimulationParameters());
    runFrames(3);
    // The cache is shared by both tabs. A state saved from the empty new world would bring back a
    // sandbox without a creature, which is what these checks rule out.
    for (auto const& [key, content] : _windowEditData->phenotypeCache.getEntries()) {
        EXPECT_FALSE(content._creatures.empty());
        EXPECT_FALSE(content._objects.empty());
    }
    // B has two creature kinds and therefore two seeds. It is paused, so nothing has grown from
    // them yet.
    EXPECT_EQ(2, countCellsOfGeneration(0)) << "the paused tab planted its two seeds again";

    // A has not been shown since the world was replaced; its six cells have to grow from a new
    // seed.
    show(previewA);
    EXPECT_TRUE(runUntilShown("Primary: 6 cells")) << drawnText().describe();
    show(previewB);
    clickText(GenomeViewIcons::Play);
    EXPECT_TRUE(runUntilShown("Secondary: 2 cells")) << drawnText().describe();
    EXPECT_TRUE(runUntilShown("Primary: 3 cells")) << drawnText().describe();

    clickText(GenomeViewIcons::Pause);
    auto const timestep = _facade->getPreviewTimestep();
    // Stepping has to work in the new world too: 6 time steps forward, then back to the starting
    // point.
    clickText(GenomeViewIcons::StepForward);
    EXPECT_EQ(timestep + 6, _facade->getPreviewTimestep());
    clickText(GenomeViewIcons::StepBack);
    EXPECT_EQ(timestep, _facade->getPreviewTimestep());
}

// Without a world there is no preview world: the frame goes on and says why in the log, and the next world grows
// the sandboxes again.
TEST_F(SandboxPreviewTests, aFailureOfThePreviewWorldIsLoggedAndEndsNoFrame)
{
    auto tab = createTab(createGenome(4));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    ASSERT_TRUE(runUntilShown("Primary: 4 cells")) << drawnText().describe();

    // Created before the world is closed, so that it is in place when the following frames log
    // their message.
    LogRecorder logs;
    // The content stays installed, so the next frames ask for a preview that has no world.
    _facade->closeSimulation();
    EXPECT_NO_THROW(runFrames(3));
    EXPECT_TRUE(logs.containsPart("The genome preview failed")) << testing::PrintToString(logs.getMessages());
    EXPECT_TRUE(drawnText().contains("TPS:")) << "the toolbar is still drawn";

    _facade->newSimulation(0, {200, 100}, SimulationParameters());
    // The same preview goes on without a new call of show, so it has to plant its sandbox again by
    // itself.
    EXPECT_TRUE(runUntilShown("Primary: 4 cells")) << drawnText().describe();
}

// The cell graph of the first sandbox, whose cells are found through the preview's descriptions.
class CreatureCellGraphTests : public SandboxPreviewTests
{
protected:
    static std::optional<WindowRect> findCellGraph(int sandbox = 0)
    {
        int found = 0;
        for (auto window : ImGui::GetCurrentContext()->Windows) {
            // The counter only rises for windows whose name matches. For sandbox 1 the first match
            // compares 0, the second 1 and is returned; with fewer matches the result is empty.
            if (std::string(window->Name).find("/CellGraphWidget") != std::string::npos && found++ == sandbox) {
                return WindowRect{window->Pos, window->Size};
            }
        }
        return std::nullopt;
    }

    // Screen position of a cell at the initial view: centre (0, 0), 20 pixels per world unit.
    ImVec2 cellOnScreen(CellPreviewDesc const& cell) const
    {
        auto graph = findCellGraph();
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(graph);
        // A cell at (1.5, -2) in a graph of 400 x 300 pixels at (100, 50) is found at x = 30 + 200
        // + 100 = 330 and y = -40 + 150 + 50 = 160. This holds only as long as the view has not
        // been moved or zoomed.
        return {(cell.pos.x) * 20 + graph->size.x / 2 + graph->pos.x, (cell.pos.y) * 20 + graph->size.y / 2 + graph->pos.y};
    }

    // Pauses once the creature is complete, so its cells stay in place for the clicks that follow.
    PreviewWidget growPaused(GenomeTabEditData const& tab, int cells)
    {
        auto preview = _PreviewWidget::create(_windowEditData, tab);
        show(preview);
        EXPECT_TRUE(runUntilShown("Primary: " + std::to_string(cells) + " cells")) << drawnText().describe();
        clickText(GenomeViewIcons::Pause);
        return preview;
    }
};

TEST_F(CreatureCellGraphTests, aClickedCellSelectsItsGeneAndNodeUntilTheTabSelectsAnotherNode)
{
    auto tab = createTab(createGenome(4));
    // Without detailed simulation the text is a different one, as the zoom test below checks.
    tab->detailSimulation = true;
    auto preview = growPaused(tab, 4);
    EXPECT_TRUE(drawnText().contains("No cell selected"));

    // A copy, because cell refers into it while further frames run. The search relies on a grown
    // creature having a cell for node 2.
    auto const cells = preview->getPreviewDescs().front().cells;
    auto const& cell = *std::find_if(cells.begin(), cells.end(), [](auto const& cell) { return cell.nodeIndex == 2; });
    clickAt(cellOnScreen(cell));
    runFrame();
    EXPECT_EQ(0, tab->selectedGeneIndex);
    EXPECT_EQ(2, tab->getSelectedNodeIndex());
    EXPECT_TRUE(drawnText().contains("Signal 0")) << drawnText().describe();

    tab->setSelectedNodeIndex(1);
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("No cell selected")) << "another node in the tree drops the cell";
}

TEST_F(CreatureCellGraphTests, editedSignalsAreWrittenIntoTheSandboxOfThePreviewWorld)
{
    auto tab = createTab(createGenome(3));
    tab->detailSimulation = true;
    auto preview = growPaused(tab, 3);
    auto const cells = preview->getPreviewDescs().front().cells;
    // The id finds the same cell again in the world, whose objects need not come in the order of
    // the descriptions.
    auto const cellId = cells.front().id;
    clickAt(cellOnScreen(cells.front()));
    runFrame();

    auto label = drawnText().find("Signal 2");
    ASSERT_TRUE(label) << drawnText().describe();
    setModifiers(true);
    // The input field lies left of its label; ctrl+click turns it into a text field for typing.
    clickAt({label->first.x - 25, (label->first.y + label->second.y) / 2});
    setModifiers(false);
    typeCharacters("1.5");
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);

    // Read back from the preview world and not from the descriptions, so the edit must have
    // reached the simulated cell.
    auto world = _facade->getPreviewData();
    auto object = std::find_if(world._objects.begin(), world._objects.end(), [&](ObjectDesc const& object) { return object._id == cellId; });
    ASSERT_NE(world._objects.end(), object);
    EXPECT_FLOAT_EQ(1.5f, object->getCellRef()._neuralActivity._signals[2]);
}

TEST_F(CreatureCellGraphTests, theWheelZoomsBySquareRootOfOnePointFiveAndTheButtonsByOnePointFive)
{
    auto tab = createTab(createGenome(3));
    tab->showNodeIndex = false;  // cell-type labels appear above a zoom of 32
    growPaused(tab, 3);
    EXPECT_TRUE(drawnText().contains("Detailed simulation mode disabled"));
    auto graph = findCellGraph();
    ASSERT_TRUE(graph);
    ImVec2 const center{graph->pos.x + graph->size.x / 2, graph->pos.y + graph->size.y / 2};

    struct Step
    {
        std::function<void()> input;
        bool labelsShown;  // zoom after the step
    };
    // The pointer needs a frame of its own before the wheel turns, so that ImGui knows which
    // window it is over.
    auto wheel = [this, center](float amount) {
        return [this, center, amount] {
            moveMouse(center);
            runFrame();
            addWheel(amount);
            runFrame();
        };
    };
    auto zoomButton = [this](char const* icon) { return [this, icon] { clickText(icon); }; };
    // The zoom starts at 20; a wheel step multiplies or divides it by about 1.22, a button by 1.5.
    // Only the labels reveal it: their threshold of 32 lies between 30 and 36.7.
    std::vector<Step> steps = {
        {wheel(1), false},                              // 24.5
        {wheel(0.2f), false},                           // 30: the amount does not matter
        {wheel(3), true},                               // 36.7
        {zoomButton(GenomeViewIcons::ZoomOut), false},  // 24.5
        {zoomButton(GenomeViewIcons::ZoomIn), true},    // 36.7
        {wheel(-1), false},                             // 30
    };
    for (size_t index = 0; index < steps.size(); ++index) {
        steps[index].input();
        runFrame();
        EXPECT_EQ(steps[index].labelsShown, drawnText().contains("Base")) << "after step " << index;
    }
}

TEST_F(CreatureCellGraphTests, theWheelOverAGraphDoesNotScrollTheSandboxes)
{
    auto tab = createTab(createGenome(3, 2));
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    runFrames(2);
    auto header = drawnText().find("Primary");
    ASSERT_TRUE(header) << drawnText().describe();
    auto graph = findCellGraph();
    moveMouse({graph->pos.x + graph->size.x / 2, graph->pos.y + graph->size.y / 2});
    runFrame();
    // Had the surrounding window taken the wheel, its content would have moved and the header with
    // it.
    addWheel(-1);
    runFrames(3);
    EXPECT_EQ(header->first.y, drawnText().find("Primary")->first.y);
}

TEST_F(CreatureCellGraphTests, theHeaderTellsAGenomeThatWasCutToTheCellBudget)
{
    auto genome = createGenome(2);
    // The limb of three nodes is repeated 2,147,483,647 times, over 6 billion cells, so the budget
    // must cut it. It is not marked as separate and thus counts to the first creature, whose
    // header names both genes.
    genome._genes[0]._nodes[1]._constructor = ConstructorGenomeDesc{._geneIndex = 1, ._numConcatenations = std::numeric_limits<int>::max()};
    GeneDesc limb;
    limb._nodes.resize(3);
    genome._genes.emplace_back(limb);
    auto tab = createTab(genome);
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    runFrame();
    EXPECT_TRUE(drawnText().contains("(trimmed), gene indices: 0, 1")) << drawnText().describe();
}

TEST_F(CreatureCellGraphTests, aRebuildKeepsTheViewsOfTheSandboxesUnlessTheirNumberChanges)
{
    auto tab = createTab(createGenome(3));
    tab->showNodeIndex = false;
    auto preview = _PreviewWidget::create(_windowEditData, tab);
    show(preview);
    // Two clicks take the zoom from 20 over 30 to 45, above the 32 at which the labels appear.
    clickText(GenomeViewIcons::ZoomIn);
    clickText(GenomeViewIcons::ZoomIn);
    ASSERT_TRUE(runUntilShown("Base")) << "zoomed in to 45";

    // The edited genome grows from a new seed; its cells are labelled only while the zoom stays above 32.
    tab->genome._genes[0]._nodes.emplace_back();
    // The count of 4 proves that the rebuild has happened before the zoom is judged.
    ASSERT_TRUE(runUntilShown("Primary: 4 cells")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Base")) << "same number of sandboxes: the zoom stays";

    // Two sandboxes instead of one, so the old view is dropped and both start at 20, where no
    // labels are drawn.
    tab->genome = createGenome(4, 2);
    ASSERT_TRUE(runUntilShown("Primary: 4 cells")) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("Base")) << "new sandboxes start at the initial zoom";
}
