/*
 * Exercises two ways of holding a second state next to the simulation world: saved copies that can
 * be restored, and a preview world that is stepped on its own. The flashback tests save a state,
 * change the world, its clock, parameters or statistics, and compare what a restore brings back.
 * The preview tests fill and step the preview while checking that the main world, its time step
 * and its parameters stay unaffected. Contents are sorted by id before they are compared, so the
 * order in which the engine returns entities does not matter.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../DataAccess/RichWorld.h"
#include "Data/Description/GenomeDescInfoService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "FacadeTestWorld.h"

class FlashbackTests : public FacadeTestWorld
{
protected:
    void SetUp() override
    {
        FacadeTestWorld::SetUp();
        // The service is a singleton that outlives the fixture, so steps kept by an earlier test
        // would otherwise still be there.
        _service.clearHistory();
        _facade->setSimulationData(createSmallWorld());
        // The reference is what the engine returns, not the description that was put in, so later
        // comparisons are between two engine reads.
        _world = _facade->getSimulationData();
    }

    SimulationFlashbackService& _service = SimulationFlashbackService::get();
    ContentDesc _world;
};

TEST_F(FlashbackTests, loadFlashbackRestoresTheSavedWorldAgainAndAgain)
{
    _service.createFlashback();
    _facade->calcTimesteps(5);
    // Clock, selection and content are all moved away from the saved state, so each check after
    // the restore has something to detect. The selection is centred on the solid with id 12, which
    // stands at {40, 40}.
    _facade->setRealTime(std::chrono::milliseconds(3000));
    _facade->setSelection({40, 40}, 2.0f);
    _facade->removeSelectedObjects(false);

    // The second round shows that loading does not use up the flashback; the two steps at the end
    // of the loop make the world differ from it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        _service.loadFlashback();
        EXPECT_EQ(sortedById(_world), sortedById(_facade->getSimulationData())) << "attempt " << attempt;
        EXPECT_EQ(0, _facade->getCurrentTimestep());
        EXPECT_EQ(std::chrono::milliseconds(0), _facade->getRealTime());
        EXPECT_EQ(0, _facade->getSelectionShallowData().numObjects);
        _facade->calcTimesteps(2);
    }
}

TEST_F(FlashbackTests, restoreKeepsStaticParametersAndBringsBackMovingLayers)
{
    auto parameters = _facade->getSimulationParameters();
    parameters.numLayers = 2;
    parameters.layerPosition.layerValues[0] = {10, 10};
    // Only layer 0 gets a velocity, which is what separates the two layers when the flashback is
    // loaded.
    parameters.layerVelocity.layerValues[0] = {0.5f, 0};
    parameters.layerPosition.layerValues[1] = {30, 30};
    parameters.externalEnergyAmount.baseValue = 100;
    _facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    _service.createFlashback();

    // Everything here is changed after the save. The restore must bring layer 0 back from x = 50
    // to 10 and the external energy from 7 to 100, while layer 1 stays at 60 and the friction at
    // 0.3.
    parameters.layerPosition.layerValues[0] = {50, 10};
    parameters.layerPosition.layerValues[1] = {60, 30};
    parameters.externalEnergyAmount.baseValue = 7;
    parameters.friction.baseValue = 0.3f;
    _facade->setSimulationParameters(parameters, SimulationParametersUpdateConfig_All);
    _service.loadFlashback();

    auto const restored = _facade->getSimulationParameters();
    EXPECT_EQ((RealVector2D{10, 10}), restored.layerPosition.layerValues[0]) << "moving layer";
    EXPECT_EQ((RealVector2D{60, 30}), restored.layerPosition.layerValues[1]) << "resting layer";
    EXPECT_EQ(100, restored.externalEnergyAmount.baseValue);
    EXPECT_EQ(0.3f, restored.friction.baseValue);
}

TEST_F(FlashbackTests, stepBackwardWalksBackThroughTheLastTwentyForwardSteps)
{
    // The index equals the number of steps done; entry 0 is the world before the first one.
    std::vector<ContentDesc> worldAfterSteps{sortedById(_world)};
    for (int step = 1; step <= 25; ++step) {
        _service.stepForward();
        worldAfterSteps.push_back(sortedById(_facade->getSimulationData()));
    }
    EXPECT_EQ(SimulationFlashbackService::MaxHistorySize, _service.getHistorySize());

    // Each forward step keeps the state before it, so after 25 steps the newest copy is the one
    // after step 24. With 20 copies kept, the oldest is the one after step 5, where the way back
    // ends.
    for (int step = 24; step >= 5; --step) {
        ASSERT_TRUE(_service.canStepBackward());
        _service.stepBackward();
        EXPECT_EQ(step, _facade->getCurrentTimestep());
        EXPECT_EQ(worldAfterSteps[step], sortedById(_facade->getSimulationData())) << "after " << step << " steps";
    }
    EXPECT_FALSE(_service.canStepBackward());
    // With no copy left, a further step back must leave the world where it is.
    _service.stepBackward();
    EXPECT_EQ(5, _facade->getCurrentTimestep());
}

// A save that finds no memory takes the copies back, the cheaper to miss first, and says which.
TEST_F(FlashbackTests, copiesAreGivenUpForMemoryTheStepsBackFirstThenTheFlashback)
{
    _service.createFlashback();
    _service.stepForward();
    _service.stepForward();

    EXPECT_EQ("the 2 steps back", _service.giveUpCopiesForMemory());
    EXPECT_FALSE(_service.canStepBackward());
    EXPECT_TRUE(_service.flashbackExists());
    EXPECT_EQ("the flashback", _service.giveUpCopiesForMemory());
    EXPECT_FALSE(_service.flashbackExists());
    EXPECT_EQ(std::nullopt, _service.giveUpCopiesForMemory());

    // Giving up the copies does not switch the history off: a new step is kept again, and a single
    // one is reported in the singular.
    _service.stepForward();
    EXPECT_EQ("the step back", _service.giveUpCopiesForMemory());
}

TEST_F(FlashbackTests, historyBelongsToOneSession)
{
    _service.stepForward();
    EXPECT_TRUE(_service.canStepBackward());
    // The new session also starts at time step 0, so the history has to be told apart by session
    // and not by time step.
    _facade->closeSimulation();
    _facade->newSimulation(0, WorldSize, SimulationParameters());
    EXPECT_FALSE(_service.canStepBackward());
}

// The lineages' cumulative counts are kept beside the content: what a later run added must not stay in the world that
// a flashback or a step back brings back, nor in the history that a save writes.
TEST_F(FlashbackTests, aFlashbackAndAStepBackBringBackTheCountsOfTheirWorld)
{
    struct Case
    {
        std::string name;
        // Both cases share one body: keep saves the state in its own way and restore returns to
        // it.
        std::function<void()> keep;
        std::function<void()> restore;
    };
    for (auto const& testCase : std::vector<Case>{
             {"a flashback", [&] { _service.createFlashback(); }, [&] { _service.loadFlashback(); }},
             {"a step back", [&] { _service.stepForward(); }, [&] { _service.stepBackward(); }},
         }) {
        _facade->setSimulationData(createRichWorld());
        auto const keys = _facade->getStatisticsRawData().lineageCustomizations;
        ASSERT_GE(keys.size(), 2u);
        auto const& counted = keys[0];
        auto const& countedLater = keys[1];
        auto const setCounts = [&](std::vector<LineageKeyTotals> const& totals) {
            // The history is changed through a copy that is written back whole, so its other
            // contents are preserved.
            auto history = _facade->getStatisticsHistory().getCopy();
            history.lineageKeyTotals = totals;
            _facade->setStatisticsHistory(history);
        };
        setCounts({{counted.lineageId, counted.customizationMask, 29, 0, 0, 0}});
        testCase.keep();
        // This stands for a later run: the first key grows from 29 to 33 and the second, which had
        // no entry when the state was kept, appears with 5.
        setCounts({{counted.lineageId, counted.customizationMask, 33, 0, 0, 0}, {countedLater.lineageId, countedLater.customizationMask, 5, 0, 0, 0}});

        testCase.restore();
        auto const restored = _facade->getStatisticsRawData().lineageCustomizations;
        auto const createdOf = [&](LineageStatisticsEntry const& key) {
            auto found = std::find_if(restored.begin(), restored.end(), [&](auto const& entry) {
                return entry.lineageId == key.lineageId && entry.customizationMask == key.customizationMask;
            });
            // A missing key yields the largest value instead of 0, so it cannot pass the check
            // that expects 0 for the second key.
            return found != restored.end() ? found->createdCreatures : ~0ull;
        };
        EXPECT_EQ(29u, createdOf(counted)) << testCase.name;
        EXPECT_EQ(0u, createdOf(countedLater)) << testCase.name;
        EXPECT_EQ(
            (std::vector<LineageKeyTotals>{{counted.lineageId, counted.customizationMask, 29, 0, 0, 0}}),
            _facade->getStatisticsHistory().getCopy().lineageKeyTotals)
            << testCase.name;
    }
}

TEST_F(FlashbackTests, restoringWhileRunningKeepsRunning)
{
    _service.createFlashback();
    _facade->runSimulation();
    // Loading has to leave the run state as it finds it, so it is tried once while running and
    // once while paused.
    _service.loadFlashback();
    EXPECT_TRUE(_facade->isSimulationRunning());
    _facade->pauseSimulation();
    _service.loadFlashback();
    EXPECT_FALSE(_facade->isSimulationRunning());
}

class PreviewWorldTests : public FacadeTestWorld
{
protected:
    // The seeds of the genome editor's sandboxes for a genome of genes that build nothing: one sandbox per gene,
    // each holding its own copy of the whole genome.
    static ContentDesc createSandboxSeeds(int numGenes)
    {
        GenomeDesc genome;
        genome._genes.resize(numGenes);
        // Two nodes are added to each gene with their default settings, so the genes have content
        // but no construction is configured.
        for (auto& gene : genome._genes) {
            gene._nodes.resize(2);
        }
        auto const groups = GenomeDescInfoService::get().getCreatureGeneGroups(genome);
        auto const previews = GenomeDescEditService::get().createPreviewGenomes(genome, groups, false);
        return GenomeDescEditService::get().createPreviewContent(previews, nullptr)._content;
    }

    // Cells are expected back from the preview with a last update of 0 whatever the source said,
    // so the expected content is adjusted the same way before comparing.
    static ContentDesc withCellsNotUpdated(ContentDesc content)
    {
        for (auto& object : content._objects) {
            if (object.getObjectType() == ObjectType_Cell) {
                object.getCellRef()._lastUpdate = 0;
            }
        }
        return content;
    }
};

TEST_F(PreviewWorldTests, previewRunsBesideTheWorldWithoutTouchingIt)
{
    _facade->setSimulationData(createSmallWorld());
    auto const world = sortedById(_facade->getSimulationData());

    auto const preview = createRichWorld();
    _facade->setPreviewData(preview);
    auto readBack = sortedById(_facade->getPreviewData());
    EXPECT_EQ(sortedById(withCellsNotUpdated(preview)), readBack);

    // Three steps and a single one make four on the preview's own counter, while the world's
    // counter stays at 0.
    _facade->calcPreviewTimesteps(3, true);
    _facade->calcSinglePreviewTimestep(false);
    EXPECT_EQ(4, _facade->getPreviewTimestep());
    EXPECT_EQ(0, _facade->getCurrentTimestep());
    EXPECT_EQ(world, sortedById(_facade->getSimulationData()));
    EXPECT_NE(readBack, sortedById(_facade->getPreviewData())) << "the preview world moved";
}

// A read of the whole world gives its transfer block back; the preview read that follows needs one of the preview
// world's own size (40 sandboxes of 40 genes here). Run apart, since a read past its block may end the process.
TEST_F(PreviewWorldTests, previewOfManySandboxesOfALargeGenomeReadsBackWholeAfterAWorldRead)
{
    // In this style the child process starts the test binary anew and runs this test from its
    // beginning, so it builds its own engine. A plain fork would carry over only the calling
    // thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const readBackAfterWorldRead = [this] {
        auto const seeds = createSandboxSeeds(40);
        _facade->setSimulationData(createSmallWorld());
        _facade->setPreviewData(seeds);
        // The result is dropped on purpose; what matters is that a read of the small world comes
        // between filling the preview and reading it.
        _facade->getSimulationData();
        auto const readBack = sortedById(_facade->getPreviewData());
        auto const expected = sortedById(withCellsNotUpdated(seeds));
        // EXPECT_EXIT matches its pattern against stderr, so the outcome is printed there; a
        // successful comparison prints as 1.
        std::fprintf(
            stderr, "genomes: %zu, genes: %zu, same content: %d\n", readBack._genomes.size(), readBack._genomes.at(0)._genes.size(), readBack == expected);
        // The statement under test must end the process itself, since returning from it would fail
        // the test.
        std::exit(0);
    };
    EXPECT_EXIT(readBackAfterWorldRead(), testing::ExitedWithCode(0), "genomes: 40, genes: 40, same content: 1");
}

// Three hundred creatures of 800-gene genomes take more heap than the preview world has at first: it grows for them and
// leaves the world as it was.
TEST_F(PreviewWorldTests, contentBeyondThePreviewWorldsFirstCapacitiesIsSetAndReadBackWhole)
{
    _facade->setSimulationData(createSmallWorld());
    auto const world = sortedById(_facade->getSimulationData());
    ContentDesc preview;
    for (int index = 0; index < 300; ++index) {
        GenomeDesc genome;
        genome._genes.resize(800);
        ObjectDesc cell;
        // The cells stand in a row from x = 30 to x = 9000, and their positions must come back
        // unchanged along with 300 x 800 = 240000 genes.
        cell._pos = {30.0f * static_cast<float>(index + 1), 100.0f};
        preview.addCreature({cell}, CreatureDesc(), genome);
    }

    _facade->setPreviewData(preview);

    EXPECT_EQ(sortedById(withCellsNotUpdated(preview)), sortedById(_facade->getPreviewData()));
    EXPECT_EQ(world, sortedById(_facade->getSimulationData()));
}

TEST_F(PreviewWorldTests, previewTimestepCounting)
{
    _facade->setPreviewTimestep(500);
    _facade->calcPreviewTimesteps(2, false);
    EXPECT_EQ(502, _facade->getPreviewTimestep());
    // The counter continues from the value set above: 500 + 2 = 502, and one more step gives 503.
    _facade->calcPreviewTimestepsForDuration(std::chrono::milliseconds(0), false);
    EXPECT_EQ(503, _facade->getPreviewTimestep()) << "a zero duration computes exactly one step";
}

TEST_F(PreviewWorldTests, worldStepAfterPreviewUsesItsOwnParameters)
{
    ContentDesc world;
    auto moving = createSolid(1, {50, 40});
    moving._vel = {0.5f, 0};
    world._objects.push_back(moving);
    auto velocityAfterOneStep = [&](bool previewInBetween) {
        // Time step and content are reset for each call, so the two runs differ only in the
        // preview step between loading and stepping the world.
        _facade->setCurrentTimestep(0);
        _facade->setSimulationData(world);
        if (previewInBetween) {
            _facade->calcPreviewTimesteps(1, false);
        }
        _facade->calcTimesteps(1);
        return _facade->getSimulationData()._objects.front()._vel;
    };
    // The preview's maximum velocity of 0.02 and friction of 0.01 would both show in the velocity.
    EXPECT_EQ(velocityAfterOneStep(false), velocityAfterOneStep(true));
}
