/*
 * Drives the mass edit dialog with drawn frames and simulated clicks against a small world, then
 * reads that world back through the facade. The wishes of a test reach the dialog through the
 * global settings, so they are written before the dialog is shown; the selection, too, is made
 * beforehand. OK applies the edit, and some frames have to run, or the long work has to be
 * finished, before the result is checked. The settings and the message dialog are shared by the
 * tests, which is why SetUp switches the operations off.
 */
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Engine/Impl/TOProvider.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Dialogs/Control/MassEditDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "SimulationGuiTest.h"

namespace
{
    // Start of every settings key used here. A key is this text plus the name of one option, for
    // example "dialogs.mass operations.minimum energy".
    std::string const Prefix = "dialogs.mass operations.";

    // Builds a solid with an energy of 1, the baseline against which the tests recognise an object
    // that the edit left alone.
    ObjectDesc createSolid(uint64_t id, RealVector2D const& position)
    {
        ObjectDesc result(false);
        result._id = id;
        result._pos = position;
        result._type = SolidDesc{1.0f};
        return result;
    }

    float energyOf(ObjectDesc const& object)
    {
        // Asking for a type that the object does not hold throws, so a world with anything but
        // solids would end the test here.
        return std::get<SolidDesc>(object._type)._energy;
    }
}

class MassEditDialogTests : public SimulationGuiTest
{
protected:
    void SetUp() override
    {
        SimulationGuiTest::SetUp();
        // Timestep 42 is a mark: a world that had been started anew would count from 0.
        startSimulation(42, {100, 50});
        ContentDesc content;
        for (int index = 0; index < 6; ++index) {
            // The ids run from 1 to 6 and the x positions are 10, 25, 40, 55, 70 and 85, all at y
            // = 25.
            content._objects.emplace_back(createSolid(1 + index, {10.0f + 15.0f * static_cast<float>(index), 25.0f}));
        }
        _facade->setSimulationData(content);
        // The settings folder lasts for the whole test executable.
        for (auto const& key :
             {"randomize cell colors",
              "randomize genome colors",
              "randomize energies",
              "randomize ages",
              "randomize countdowns",
              "randomize lineage id",
              "randomize glow",
              "randomize mutation rates"}) {
            // Each test then switches on just the operation it is about. The restriction to the
            // selection is not among these keys, so a test that presses OK sets it itself.
            GlobalSettings::get().setBool(Prefix + key, false);
        }
    }

    // Uses the same number as minimum and maximum, so that the random draw can give only this
    // value and the result can be compared exactly.
    void chooseEnergies(float value, bool restrictToSelection)
    {
        auto& settings = GlobalSettings::get();
        settings.setBool(Prefix + "randomize energies", true);
        settings.setFloat(Prefix + "minimum energy", value);
        settings.setFloat(Prefix + "maximum energy", value);
        settings.setBool(Prefix + "restrict to selected creatures", restrictToSelection);
    }
};

TEST_F(MassEditDialogTests, theChosenPropertyChangesOnExactlyTheSelectedObjects)
{
    chooseEnergies(77, true);
    // The area reaches from (30, 20) to (60, 30) and so takes in the solids at x = 40 and x = 55.
    _facade->setSelectionInArea({30, 20}, {60, 30});
    MassEditDialog dialog;
    showDialog(dialog);
    clickText("OK");
    runFrames(3);
    EXPECT_FALSE(dialog.isOpen());

    auto objects = _facade->getSimulationData()._objects;
    ASSERT_EQ(6u, objects.size());
    for (auto const& object : objects) {
        // Whether an object was selected is worked out from its position, so the order in which
        // the objects come back does not matter: 40 and 55 must have 77, while 10, 25, 70 and 85
        // keep 1.
        auto selected = object._pos.x > 30 && object._pos.x < 60;
        EXPECT_FLOAT_EQ(selected ? 77.0f : 1.0f, energyOf(object)) << object._pos.x;
    }
    // The edit must not cost the user the selection, which still holds the same number of objects.
    EXPECT_EQ(2u, _facade->getSelectionShallowData().numObjects);
}

// Without the host memory to read the objects, the dialog says that the mass edit was refused, and the world is as it was.
TEST_F(MassEditDialogTests, anEditWithoutMemoryToReadTheObjectsKeepsTheWorld)
{
    chooseEnergies(77, true);
    _facade->setSelectionInArea({30, 20}, {60, 30});
    auto const worldBefore = _facade->getSimulationData();
    MassEditDialog dialog;
    showDialog(dialog);
    // Set only once the dialog is open, so that the shortage meets the edit and not the
    // preparation of the test.
    _TOProvider::testOnly_setLargestArrayBytes(1);
    clickText("OK");
    // Brings the work begun by OK to its end while the limit is still in force. Lifting the limit
    // earlier could let the edit succeed.
    LongWorkController::get().finish();
    _TOProvider::testOnly_setLargestArrayBytes(0);

    EXPECT_EQ(
        "The mass edit could not be made: there was not enough memory to read the objects for it. The world is kept as it was.",
        GenericMessageDialog::get().getMessage());
    EXPECT_EQ(worldBefore, _facade->getSimulationData());
    EXPECT_EQ(2u, _facade->getSelectionShallowData().numObjects);
    // The message dialog is a singleton that outlives this test, so its message is shown and
    // closed here instead of being left for the next test.
    show(GenericMessageDialog::get());
    closeOpenDialogs();
}

TEST_F(MassEditDialogTests, theWholeWorldKeepsItsTimestepSizeRealTimeAndWhetherItRuns)
{
    // The first round edits a paused world, the second a running one.
    for (auto running : {false, true}) {
        SCOPED_TRACE(running);
        // The rounds use different energies; with the same one, the second round would pass on
        // what the first had left behind.
        chooseEnergies(running ? 6.0f : 5.0f, false);
        _facade->setRealTime(std::chrono::milliseconds(90000));
        if (running) {
            _facade->runSimulation();
        }
        MassEditDialog dialog;
        showDialog(dialog);
        clickText("OK");
        runFrames(3);

        EXPECT_EQ(running, _facade->isSimulationRunning());
        // Comes after the check of the running state, and before the objects are read, so that the
        // world stands still while it is compared. It also leaves the next test step a paused
        // world.
        _facade->pauseSimulation();
        for (auto const& object : _facade->getSimulationData()._objects) {
            EXPECT_FLOAT_EQ(running ? 6.0f : 5.0f, energyOf(object));
        }
        // Real time and timestep are only bounded from below because a running world moves on
        // during the frames. A reset to zero would still be noticed.
        EXPECT_GE(_facade->getRealTime().count(), 90000);
        EXPECT_GE(_facade->getCurrentTimestep(), 42u);
        EXPECT_EQ((IntVector2D{100, 50}), _facade->getWorldSize());
    }
}

TEST_F(MassEditDialogTests, okStaysDisabledWhileNoOperationWouldDoAnything)
{
    GlobalSettings::get().setBool(Prefix + "randomize cell colors", true);
    GlobalSettings::get().setBool(Prefix + "restrict to selected creatures", false);
    MassEditDialog dialog;
    showDialog(dialog);
    clickText("OK");
    runFrames(3);
    // Switching on the colour operation alone does not enable OK, so the click has no effect: the
    // dialog stays open and the energies stay at 1.
    EXPECT_TRUE(dialog.isOpen());
    for (auto const& object : _facade->getSimulationData()._objects) {
        EXPECT_FLOAT_EQ(1.0f, energyOf(object));
    }
}

TEST_F(MassEditDialogTests, storedValuesOutOfRangeAreCorrected)
{
    auto& settings = GlobalSettings::get();
    settings.setFloat(Prefix + "minimum energy", -5);
    // The maximum lies below the minimum as well as below zero. Both end at 0.
    settings.setFloat(Prefix + "maximum energy", -9);
    settings.setInt(Prefix + "minimum age", 10);
    // Here the minimum is valid and wins: the maximum of 2 is raised to 10.
    settings.setInt(Prefix + "maximum age", 2);
    // No maximum countdown is written in this test; the 5 expected below is the value that the
    // dialog stores for it.
    settings.setInt(Prefix + "minimum countdown", -3);
    settings.setFloat(Prefix + "minimum glow", 0.5f);
    settings.setFloat(Prefix + "maximum glow", 3);
    settings.setBool(Prefix + "checked genome colors.9", true);
    MassEditDialog dialog;
    // Opening reads and corrects the settings and shutting down writes them back, so no frame has
    // to be drawn.
    dialog.init();
    dialog.shutdown();

    // The fallback passed to each getter differs from the expected value. A key that was not
    // written back therefore fails the check instead of passing by its default.
    EXPECT_FLOAT_EQ(0.0f, settings.getFloat(Prefix + "minimum energy", 1));
    EXPECT_FLOAT_EQ(0.0f, settings.getFloat(Prefix + "maximum energy", 1));
    EXPECT_EQ(10, settings.getInt(Prefix + "maximum age", 0));
    EXPECT_EQ(0, settings.getInt(Prefix + "minimum countdown", 1));
    EXPECT_EQ(5, settings.getInt(Prefix + "maximum countdown", 0));
    EXPECT_FLOAT_EQ(1.0f, settings.getFloat(Prefix + "maximum glow", 0));
    EXPECT_TRUE(settings.getBool(Prefix + "checked genome colors.9", false));
    // A colour that was not ticked is stored as false explicitly, since a missing key would return
    // true here.
    EXPECT_FALSE(settings.getBool(Prefix + "checked genome colors.8", true));
}

TEST_F(MassEditDialogTests, theMutationRatesEditedInTheirNestedDialogReachEveryGenome)
{
    GenomeDesc genome;
    genome._genes.emplace_back(GeneDesc());
    genome._genes.back()._nodes.emplace_back(NodeDesc());
    // The solids from SetUp carry no genome, so the test puts in a seed whose genome has one gene
    // with one node.
    _facade->setSimulationData(GenomeDescEditService::get().createSeed(genome, {50, 25}, 0, true));
    MutationRatesDesc chosen;
    chosen._addNodeMutation._nodeProbability = 0.05f;
    // The rates are stored below the prefix of the mass edit dialog with a further "mutation
    // rates." so that the dialog finds them when it opens.
    MutationRatesDialog::saveToSettings(chosen, Prefix + "mutation rates.");
    GlobalSettings::get().setBool(Prefix + "randomize mutation rates", true);
    GlobalSettings::get().setBool(Prefix + "restrict to selected creatures", false);

    MassEditDialog dialog;
    showDialog(dialog);
    // The button's label counts the active rates. The single node probability set above makes it
    // 1, so finding the label also shows that the stored rates were loaded.
    clickText("Edit (1 active)");
    runFrames(3);
    ASSERT_TRUE(drawnText().contains("Adopt")) << drawnText().describe();
    clickText("Adopt");
    runFrames(3);
    // Adopt closes only the nested dialog. The edit itself still waits for OK in the outer one.
    EXPECT_TRUE(dialog.isOpen());
    clickText("OK");
    runFrames(3);

    auto genomes = _facade->getSimulationData()._genomes;
    ASSERT_EQ(1u, genomes.size());
    EXPECT_TRUE(chosen == genomes.front()._mutationRates);
}
