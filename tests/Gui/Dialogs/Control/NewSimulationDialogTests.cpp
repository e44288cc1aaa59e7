/*
 * Opens the new simulation dialog over a running world, types into its fields and checks which
 * world and parameters exist afterwards. The fields are found by the numbers they show, so the
 * starting size and energy serve both as data and as handles for the clicks. A test that creates
 * several worlds therefore restarts the initial one after each case. Out of range input is
 * corrected with a hint, and a world that cannot be created leaves the running one in place.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <limits>

#include "Base/GlobalSettings.h"
#include "GpuRuntime/GpuRuntime.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/Control/NewSimulationDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "SimulationGuiTest.h"

class NewSimulationDialogTests : public SimulationGuiTest
{
protected:
    void SetUp() override
    {
        SimulationGuiTest::SetUp();
        // The choice is stored when the dialog closes; an earlier test may have unticked it.
        GlobalSettings::get().setBool("dialogs.new simulation.adopt simulation parameters", true);
        auto parameters = SimulationParameters();
        // The energy has a field of its own in the dialog, while the sigma below has none that
        // these tests touch. Together they tell a carried over parameter set from a default one.
        parameters.externalEnergyAmount.baseValue = 1234;
        parameters.customizationSigma.baseValue = 0.25f;
        startSimulation(17, {80, 40}, parameters);
    }

    // Replaces the text of the input that shows the shown text.
    void typeInto(std::string const& shown, std::string const& text)
    {
        clickText(shown);
        // Selects the old text so that the typed characters replace it; Enter then completes the
        // input. The click needs the shown text to be on the screen, so a field that was changed
        // is found only by its new text.
        pressKey(GLFW_KEY_A, true);
        typeCharacters(text);
        pressKey(GLFW_KEY_ENTER);
        runFrame();
    }
};

TEST_F(NewSimulationDialogTests, opensWithTheRunningWorldsSizeAndEnergyAndCreatesTheNewWorld)
{
    NewSimulationDialog dialog;
    showDialog(dialog);
    EXPECT_TRUE(drawnText().contains("80")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("1234"));

    typeInto("80", "120");
    typeInto("40", "6");
    clickText("OK");
    runFrames(3);

    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ((IntVector2D{120, 6}), _facade->getWorldSize());
    EXPECT_EQ(0u, _facade->getCurrentTimestep());
    EXPECT_TRUE(_facade->getSimulationData()._objects.empty());
    auto parameters = _facade->getSimulationParameters();
    EXPECT_FLOAT_EQ(1234.0f, parameters.externalEnergyAmount.baseValue);
    EXPECT_FLOAT_EQ(0.25f, parameters.customizationSigma.baseValue);
    // The view is set anew for the created world: its centre (60, 3) is half of 120 by 6.
    EXPECT_FLOAT_EQ(4.0f, Viewport::get().getZoomFactor());
    EXPECT_EQ((RealVector2D{60, 3}), Viewport::get().getCenterInWorldPos());
}

TEST_F(NewSimulationDialogTests, aSizeOutsideTheLoadersRangeIsTakenAtItsEndWithTheRange)
{
    struct Case
    {
        std::string shown;
        std::string typed;
        IntVector2D taken;
    };
    // Each case spoils one side and leaves the other as it was. The value 1e30 does not fit into
    // an integer, yet it must end at 10000 like the 10001 that is just one too large.
    for (auto const& [shown, typed, taken] :
         std::vector<Case>{{"80", "-5", {1, 40}}, {"80", "1e30", {10000, 40}}, {"40", "0", {80, 1}}, {"40", "10001", {80, 10000}}}) {
        SCOPED_TRACE(typed);
        NewSimulationDialog dialog;
        showDialog(dialog);
        // The steps of typeInto are spelled out here because the hint has to be read while the
        // text is still being edited, before Enter.
        clickText(shown);
        pressKey(GLFW_KEY_A, true);
        typeCharacters(typed);
        runFrame();
        // A taken size with a side of 10000 came from the upper end. Otherwise it was the lower
        // one: for {1, 40} the larger side is 40, so the hint must name 1.
        auto end = std::to_string(std::max(taken.x, taken.y) == 10000 ? 10000 : 1);
        EXPECT_TRUE(drawnText().contains("Must lie between 1 and 10000, taken as " + end)) << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        clickText("OK");
        runFrames(3);
        EXPECT_FALSE(dialog.isOpen());
        EXPECT_EQ(taken, _facade->getWorldSize());
        // OK has replaced the world, and the next case looks for the fields by 80 and 40 again.
        startSimulation(17, {80, 40}, SimulationParameters());
    }
}

// The device is made smaller than the largest world needs, so that its creation fails without filling the host.
TEST_F(NewSimulationDialogTests, aWorldThatDoesNotFitTheMemoryIsRefusedWithAMessageAndTheRunningWorldStays)
{
    NewSimulationDialog dialog;
    showDialog(dialog);
    typeInto("80", "10000");
    typeInto("40", "10000");
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    ASSERT_EQ(GpuSuccess, GpuRuntime::getMemoryInfo(&freeBytes, &totalBytes));
    // Allows twice the memory that is in use now. With 1 GB of 8 GB taken, the capacity would be 2
    // GB: the running world fits, the one of 10000 by 10000 does not. The limit comes after the
    // typing, so that it meets only the creation.
    GpuRuntime::testOnly_setMemoryCapacity(2 * (totalBytes - freeBytes));
    clickText("OK");
    runFrames(3);
    // Lifts the limit again before the checks, as it would otherwise stay in force for the tests
    // that follow.
    GpuRuntime::testOnly_setMemoryCapacity(0);

    EXPECT_EQ("The world could not be created: there was not enough memory for it. The world is kept as it was.", GenericMessageDialog::get().getMessage());
    EXPECT_EQ((IntVector2D{80, 40}), _facade->getWorldSize());
    // Timestep 17 tells the old world from a new one, which would begin at 0.
    EXPECT_EQ(17u, _facade->getCurrentTimestep());
    EXPECT_FLOAT_EQ(1234.0f, _facade->getSimulationParameters().externalEnergyAmount.baseValue);
}

TEST_F(NewSimulationDialogTests, anEnergyBeyondTheParametersRangeIsTakenAtItsEndWithAWord)
{
    struct Case
    {
        std::string typed;
        float taken;
    };
    // The range of the parameter "External energy amount".
    for (auto const& [typed, taken] : std::vector<Case>{{"-300", 0.0f}, {"1e30", 100000000.0f}, {"200000000", 100000000.0f}}) {
        SCOPED_TRACE(typed);
        NewSimulationDialog dialog;
        showDialog(dialog);
        clickText("1234");
        pressKey(GLFW_KEY_A, true);
        typeCharacters(typed);
        runFrame();
        EXPECT_TRUE(drawnText().contains("Must lie between 0 and 100000000, taken as " + std::string(taken == 0 ? "0" : "100000000")))
            << drawnText().describe();
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        clickText("OK");
        runFrames(3);
        EXPECT_FLOAT_EQ(taken, _facade->getSimulationParameters().externalEnergyAmount.baseValue);
        // The energy has to be 1234 again, as the next case finds the field by this number.
        auto parameters = SimulationParameters();
        parameters.externalEnergyAmount.baseValue = 1234;
        startSimulation(17, {80, 40}, parameters);
    }
}

TEST_F(NewSimulationDialogTests, anInfinitePoolThatIsNotTypedOverIsCarriedOver)
{
    auto parameters = SimulationParameters();
    // Infinity lies beyond the range that typed energies are held to, so it survives only if an
    // untouched field passes its value on uncorrected.
    parameters.externalEnergyAmount.baseValue = std::numeric_limits<float>::infinity();
    startSimulation(17, {80, 40}, parameters);
    NewSimulationDialog dialog;
    showDialog(dialog);
    clickText("OK");
    runFrames(3);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), _facade->getSimulationParameters().externalEnergyAmount.baseValue);
}

TEST_F(NewSimulationDialogTests, defaultParametersAreTakenWithoutAdopting)
{
    NewSimulationDialog dialog;
    showDialog(dialog);
    clickCheckbox("Adopt parameters");
    clickText("OK");
    runFrames(3);

    auto parameters = _facade->getSimulationParameters();
    // Without adopting, the energy still comes from the dialog's field, which had been filled from
    // the running world, while the sigma falls back to its default.
    EXPECT_FLOAT_EQ(1234.0f, parameters.externalEnergyAmount.baseValue) << "the energy of the dialog";
    EXPECT_FLOAT_EQ(SimulationParameters().customizationSigma.baseValue, parameters.customizationSigma.baseValue);

    dialog.shutdown();
    // The fallback is true, so false can only come from the stored choice.
    EXPECT_FALSE(GlobalSettings::get().getBool("dialogs.new simulation.adopt simulation parameters", true));
}

TEST_F(NewSimulationDialogTests, cancelKeepsTheRunningSimulation)
{
    NewSimulationDialog dialog;
    showDialog(dialog);
    clickText("Cancel");
    runFrames(3);
    EXPECT_FALSE(dialog.isOpen());
    // A world created by mistake would have timestep 0.
    EXPECT_EQ(17u, _facade->getCurrentTimestep());
    EXPECT_EQ((IntVector2D{80, 40}), _facade->getWorldSize());
}
